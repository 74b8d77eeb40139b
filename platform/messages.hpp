#pragma once
// The platform's own fixed texts, in code page 932 like every text of the game (escaped so that no
// compiler charset setting can change them).

inline constexpr char text_texture_failed[] = "\x83""e\x83N\x83X\x83`\x83\x83\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s";  // テクスチャの読み込みに失敗
inline constexpr char text_font_failed[] = "\x83t\x83H\x83\x93\x83g\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s";  // フォントの読み込みに失敗
inline constexpr char text_quit_question[] = "\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H";  // 終了しますか？
inline constexpr char text_confirm_caption[] = "\x8am\x94""F";  // 確認
inline constexpr char text_drawbox_missing[] = "drawbox\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81""B";  // drawboxが見つかりません。
inline constexpr char text_exit_label[] = "\x8fI\x97\xb9";  // 終了
