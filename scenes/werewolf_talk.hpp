#pragma once
// The werewolves' talk at night when the human is one of them: the first night's strategy talk with
// the partner (theme 10) and the later nights' talk about the situation and the victim (theme 11).

void theme_wolf_strategy();
void theme_wolf_night_talk();
