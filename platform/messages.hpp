#pragma once
// The platform's own failure boxes, in code page 932 like every text of the game (escaped so that no
// compiler charset setting can change them). They stay here as bytes rather than in the text tables of
// data/: the platform shows them itself, in a message box of the X server in the desktop's font, when
// a font or a picture did not load (the first of them at start-up, before the game has a window font
// of its own), and the platform takes nothing from the rooms above it or from the game's tables.

inline constexpr char text_texture_failed[] = "\x83""e\x83N\x83X\x83`\x83\x83\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s";  // テクスチャの読み込みに失敗
inline constexpr char text_font_failed[] = "\x83t\x83H\x83\x93\x83g\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s";  // フォントの読み込みに失敗
inline constexpr char text_drawbox_missing[] = "drawbox\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81""B";  // drawboxが見つかりません。
