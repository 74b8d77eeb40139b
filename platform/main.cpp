/*
 * Program entry: runs app_main and exits with the status it returns.
 */
#include "platform/app.hpp"

int main() { return app_main(); }
