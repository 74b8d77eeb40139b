#pragma once
// The twelve characters' names and personality values, and each player slot's strategy selectors.

#include <cstdint>

struct CharacterProfile {
    char name[128];  // Shift-JIS, zero-filled
    int32_t dice_base[4];
    int32_t persona;  // 1..9, a cell of the 3 x 3 persona grid
    int32_t discussion_base_plain;
    int32_t discussion_base_claimed;
    int32_t discussion_base_role;
    int32_t quirk;
};

struct SlotProfile {
    int32_t seer_claim_style;
    int32_t target_style;
    int32_t medium_claim_style;
    int32_t wolf_strategy;
    int32_t madman_claim_style;
};

extern const CharacterProfile character_profiles[12];
extern const SlotProfile slot_profiles[12];
