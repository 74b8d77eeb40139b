// The window font's two glyph tables: the one place that says which character sits in which cell of
// the kana sheet (267) and the kanji sheet (273). The sheet generator, the text validator and the
// window font all read these.
#include "data/glyph_order.hpp"

// 256 characters, 16 rows of 16 cells.
const char kana_glyph_order_utf8[] =
    "あいうえおかきくけこさしすせそた"  // row 0
    "ちつてとなにぬねのはひふへほまみ"  // row 1
    "むめもやゆよらりるれろわをんがぎ"  // row 2
    "ぐげござじずぜぞだぢづでどばびぶ"  // row 3
    "べぼぱぴぷぺぽぁぃぅぇぉっゃゅょ"  // row 4
    "アイウエオカキクケコサシスセソタ"  // row 5
    "チツテトナニヌネノハヒフヘホマミ"  // row 6
    "ムメモヤユヨラリルレロワヲンガギ"  // row 7
    "グゲゴザジズゼゾダヂヅデドバビブ"  // row 8
    "ベボパピプペポァィゥェォッャュョ"  // row 9
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ"  // row 10
    "ＱＲＳＴＵＶＷＸＹＺ！？。、．，"  // row 11
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐ"  // row 12
    "ｑｒｓｔｕｖｗｘｙｚゎ雨～ヮヴー"  // row 13
    "”＃＄％＆’（）「」＜＞：・＾￥"  // row 14
    "０１２３４５６７８９＋－＊÷／＼"; // row 15

// Entries 0..440 in code page 932 order, then 押 (used by the key configuration texts) in the first
// free entry; 442..511 stay empty.
const char kanji_glyph_order_utf8[] =
    "　々…愛悪圧安以位偉囲意易違一員隠噂運延応億俺下化仮何加可家暇果"
    "稼我会解回怪改皆開階外害各獲確楽割活噛勘完干感歓簡間関陥頑願寄既"
    "期機帰気記起偽犠疑議逆求去居拠許共協強況狂業局曲極近九苦愚君傾刑"
    "恵警軽迎撃決結件権見元厳現言限個呼故五互後候厚向好広抗更構江考行"
    "降合告黒込頃今困根混再最在作昨雑三山惨散残仕使四始姿子師思指死私"
    "視事持時次耳自七失実捨者謝邪若主守手殊狩受愁終襲集十重宿出順処初"
    "所緒書諸助除傷勝少消焦笑証象上丈場情状職色食信心慎真進人尽数性成"
    "正牲生石積績切設絶先千占宣戦潜選前善然全狙想操早争相総騒増続揃存"
    "村他多打体対待態台大題択沢達誰単担探断段談値知置遅着中仲昼丁喋張"
    "朝調直珍追痛通潰吊釣低定程的適点伝登度倒投当等逃透動同得特内難二"
    "日入任認念粘濃能排敗白八発抜判般番彼被避必百票表不付夫普負武部風"
    "伏複覆払物分紛雰聞別変片辺返便弁補報方法忘忙望棒防北本万味未妙民"
    "眠無名命明迷滅面黙目戻貰問夜役訳勇有夕予与容揺様用要欲翌来頼落乱"
    "利履理裏率立流留了両良力臨霊歴露労朗狼六録話脇炙騙"
    "押";

#include <array>
#include <cstring>

#include "platform/encoding.hpp"

bool glyph_utf8_at(const char* table, int n, char* out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(table);
    for (;;) {
        if (*p == 0) return false;
        int len = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
        if (n == 0) {
            std::memcpy(out, p, size_t(len));
            out[len] = '\0';
            return true;
        }
        p += len;
        --n;
    }
}

static uint16_t sjis_code_of(const char* table, int n) {
    char utf8[8];
    char sjis[8];
    if (!glyph_utf8_at(table, n, utf8) || !utf8_to_sjis(utf8, sjis, sizeof sjis)) return 0;
    return uint16_t(uint8_t(sjis[0]) << 8 | uint8_t(sjis[1]));
}

struct GlyphTables {
    std::array<uint16_t, kana_glyph_count> kana{};
    std::array<uint16_t, kanji_glyph_count> kanji{};
    // Indexed by the 16-bit code; filled for lead bytes 0x81..0x9F and 0xE0..0xEF, where every
    // character of both tables lies.
    std::array<GlyphCell, 0x10000> cells;

    GlyphTables() {
        cells.fill(GlyphCell{-1, 0});
        // Kanji first, so that a kana entry wins should a character ever stand in both tables, as the
        // kana table is searched first.
        for (int k = 0; k < kanji_glyph_count; ++k) {
            kanji[size_t(k)] = sjis_code_of(kanji_glyph_order_utf8, k);
            if (kanji[size_t(k)] != 0) cells[kanji[size_t(k)]] = GlyphCell{1, int16_t(k)};
        }
        for (int k = 0; k < kana_glyph_count; ++k) {
            kana[size_t(k)] = sjis_code_of(kana_glyph_order_utf8, k);
            if (kana[size_t(k)] != 0) cells[kana[size_t(k)]] = GlyphCell{0, int16_t(k)};
        }
    }
};

static const GlyphTables& glyph_tables() {
    static const GlyphTables tables;
    return tables;
}

const uint16_t* kana_glyph_order() { return glyph_tables().kana.data(); }
const uint16_t* kanji_glyph_order() { return glyph_tables().kanji.data(); }
GlyphCell find_glyph(uint16_t sjis_code) { return glyph_tables().cells[sjis_code]; }
