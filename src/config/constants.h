#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <utility>

// The home directory's state files. Formed from the home directory when called, so that a test
// that points HOME elsewhere gets its own files.
QString CONFIG_PATH();
QString FRASES_PATH();
QString PALAVRAS_PATH();
QString FRASES_SUGERIDAS_PATH();

// A two-character key: its own character and the one it types in upper case.
struct ShiftPair {
    const char16_t *normal;
    const char16_t *shifted;
};

inline constexpr std::array<ShiftPair, 22> SHIFT_MAP{{
    {u"1", u"!"},      {u"2", u"@"},  {u"3", u"#"}, {u"4", u"$"},  {u"5", u"%"}, {u"6", u"\u00A8"},
    {u"7", u"&"},      {u"8", u"*"},  {u"9", u"("}, {u"0", u")"},  {u"-", u"_"}, {u"=", u"+"},
    {u"\u00B4", u"`"}, {u"[", u"{"},  {u"]", u"}"}, {u"~", u"^"},  {u",", u"<"}, {u".", u">"},
    {u";", u":"},      {u"\\", u"|"}, {u"?", u"/"}, {u"'", u"\""},
}};

struct FnPair {
    const char16_t *normal;
    const char16_t *name;
};

inline constexpr std::array<FnPair, 12> FN_MAP{{
    {u"1", u"F1"},
    {u"2", u"F2"},
    {u"3", u"F3"},
    {u"4", u"F4"},
    {u"5", u"F5"},
    {u"6", u"F6"},
    {u"7", u"F7"},
    {u"8", u"F8"},
    {u"9", u"F9"},
    {u"0", u"F10"},
    {u"-", u"F11"},
    {u"=", u"F12"},
}};

// Shifted character of a two-character key, or an empty text when the key has none.
QString shift_of(const QString &normal);
// Function key name of a number-row key, or an empty text.
QString fn_of(const QString &normal);

// Characters that end a word, and the subset that also ends a phrase.
inline constexpr std::u16string_view FINALIZADORES = u"\t\n !\"'(),.:;?[]{}";
inline constexpr std::u16string_view FINALIZADORES_FRASE = u"\n!.?";

// The number row, in grid order.
inline constexpr std::array<const char16_t *, 12> NUMBER_ROW{u"1", u"2", u"3", u"4", u"5", u"6",
                                                             u"7", u"8", u"9", u"0", u"-", u"="};
// Letter rows of the grid, in order: row 1 q..p, row 2 a..ç, row 3 z..m.
inline constexpr std::u16string_view LETTERS_ROW1 = u"qwertyuiop";
inline constexpr std::u16string_view LETTERS_ROW2 = u"asdfghjkl\u00E7";
inline constexpr std::u16string_view LETTERS_ROW3 = u"zxcvbnm";

// White space as the stores and text rules count it (29 characters).
bool eh_espaco(char32_t c);
