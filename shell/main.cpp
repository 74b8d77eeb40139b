/*
 * Hands the process to app_main, whose return value becomes the exit code.
 */
#include "shell/shell.hpp"

int main() { return app_main(); }
