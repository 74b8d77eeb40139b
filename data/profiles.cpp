#include "data/profiles.hpp"

// Names are Shift-JIS; each row: name, dice bases 0..3, persona, discussion bases (plain, claimed,
// role), quirk.
const CharacterProfile character_profiles[12] = {
    {"\x83\x65\x83\x43\x83\x89\x81\x5b", {4, 4, 4, 4}, 5, 4, 4, 4, 0},  // テイラー
    {"\x83\x94\x83\x42\x83\x49\x83\x8a\x83\x4a", {2, 7, 3, 7}, 3, 2, 5, 1, 1},  // ヴィオリカ
    {"\x83\x47\x83\x8a\x83\x52", {4, 5, 4, 4}, 4, 4, 6, 2, 2},  // エリコ
    {"\x83\x8a\x83\x51\x83\x8b", {6, 6, 6, 3}, 7, 5, 6, 3, 3},  // リゲル
    {"\x83\x47\x83\x68\x83\x41\x83\x8b\x83\x68", {5, 3, 5, 4}, 4, 3, 5, 2, 4},  // エドアルド
    {"\x83\x7c\x81\x5b\x83\x89", {7, 4, 3, 6}, 1, 6, 7, 2, 5},  // ポーラ
    {"\x83\x76\x83\x8b\x83\x7e\x83\x47\x81\x5b\x83\x8b", {2, 6, 5, 2}, 6, 4, 5, 2, 6},  // プルミエール
    {"\x83\x76\x83\x89\x83\x93\x83\x5e\x83\x93", {5, 3, 1, 4}, 1, 7, 6, 4, 7},  // プランタン
    {"\x83\x76\x83\x8d\x83\x58\x83\x79\x83\x8a\x83\x65", {3, 5, 7, 5}, 8, 3, 4, 3, 8},  // プロスペリテ
    {"\x83\x75\x83\x8b\x83\x62\x83\x4e", {1, 4, 6, 3}, 9, 4, 5, 5, 9},  // ブルック
    {"\x83\x41\x83\x93\x83\x77\x83\x8a\x81\x5b\x83\x5e", {4, 1, 2, 5}, 2, 4, 6, 3, 10},  // アンヘリータ
    {"\x82\x61\x81\x45\x83\x7a\x83\x8f\x83\x43\x83\x67", {2, 2, 3, 1}, 5, 4, 4, 3, 0},  // Ｂ・ホワイト
};

// By player slot: seer claim style, target style, medium claim style, wolf strategy, madman claim style.
const SlotProfile slot_profiles[12] = {
    {0, 0, 0, 0, 0},  // slot 0
    {0, 0, 0, 0, 2},  // slot 1
    {1, 0, 1, 2, 1},  // slot 2
    {1, 1, 1, 1, 2},  // slot 3
    {1, 2, 1, 2, 0},  // slot 4
    {1, 2, 1, 1, 0},  // slot 5
    {0, 2, 0, 2, 1},  // slot 6
    {1, 0, 2, 2, 2},  // slot 7
    {1, 0, 0, 2, 0},  // slot 8
    {0, 1, 0, 0, 1},  // slot 9
    {1, 2, 0, 1, 0},  // slot 10
    {1, 1, 1, 2, 2},  // slot 11
};
