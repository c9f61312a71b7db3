/*
 * Builds, at compile time, the table of keys that the letter grid and the tools panel are made of,
 * and answers small questions about a key or a symbol. Small makers fill in one entry each,
 * wrappers adjust its span or panel, and a builder appends the result, so the order of the calls
 * is the order of the table. The labels are views into string literals, which last as long as the
 * program, so entries can be copied freely. The spoken names of symbols sit in a separate list,
 * searched by character.
 */
#include "config/key_grid.h"

namespace {
// The character is a single UTF-16 unit, so a symbol that needs a surrogate pair does not fit
// here. The name is UTF-8 and has to be decoded as such.
struct CharacterName {
    char16_t character;
    const char *name;
};

// Searched from the top with the first match winning, so a second row for the same character would
// never be reached. A character without a row, such as a digit, is given back unchanged.
constexpr CharacterName CHARACTER_NAMES[] = {
    {u'!', "ponto de exclamação"},
    {u'@', "arroba"},
    {u'#', "cerquilha"},
    {u'$', "cifrão"},
    {u'%', "por cento"},
    {u'\u00A8', "trema"},
    {u'&', "e comercial"},
    {u'*', "asterisco"},
    {u'(', "abre parêntese"},
    {u')', "fecha parêntese"},
    {u'-', "hífen"},
    {u'_', "sublinhado"},
    {u'=', "igual"},
    {u'+', "mais"},
    {u'\u00B4', "acento agudo"},
    {u'`', "acento grave"},
    {u'[', "abre colchete"},
    {u'{', "abre chave"},
    {u']', "fecha colchete"},
    {u'}', "fecha chave"},
    {u'~', "til"},
    {u'^', "acento circunflexo"},
    {u',', "vírgula"},
    {u'<', "menor que"},
    {u'.', "ponto"},
    {u'>', "maior que"},
    {u';', "ponto e vírgula"},
    {u':', "dois pontos"},
    {u'\\', "barra invertida"},
    {u'|', "barra vertical"},
    {u'?', "ponto de interrogação"},
    {u'/', "barra"},
    {u'\'', "apóstrofo"},
    {u'"', "aspas"},
    // The third level and the alternatives.
    {u'\u00B9', "um sobrescrito"},
    {u'\u00B2', "dois sobrescrito"},
    {u'\u00B3', "três sobrescrito"},
    {u'\u00A3', "libra"},
    {u'\u00A2', "centavo"},
    {u'\u00AC', "sinal de negação"},
    {u'\u00A7', "parágrafo"},
    {u'\u00B0', "grau"},
    {u'\u00AE', "marca registrada"},
    {u'\u00A9', "copyright"},
    {u'\u00AA', "ordinal feminino"},
    {u'\u00BA', "ordinal masculino"},
    {u'\u00B5', "micro"},
    {u'\u2022', "marcador"},
    {u'\u00B7', "ponto médio"},
    {u'\u2190', "seta para a esquerda"},
    {u'\u2192', "seta para a direita"},
    {u'\u2193', "seta para baixo"},
    {u'\u00AB', "abre aspas angulares"},
    {u'\u00BB', "fecha aspas angulares"},
    {u'\u201C', "abre aspas curvas"},
    {u'\u201D', "fecha aspas curvas"},
    {u'\u201E', "aspas baixas"},
    {u'\u2013', "meia-risca"},
    {u'\u2014', "travessão"},
    {u'\u2026', "reticências"},
    {u'\u20AC', "euro"},
    {u'\u20A2', "cruzeiro"},
};

// Shared by Ctrl and Alt. Win has a text of its own, because switching it off unused sends the key
// itself.
constexpr const char *STICKY = "Modificador fixo: vale para a próxima tecla e então se solta";

// Fields not named here keep the header's defaults: the grid panel, a span of one by one and an
// empty object name. `special` stays at Esc too, so it means something only when the action is
// Special.
constexpr KeyGridEntry key(int row, int column, std::u16string_view label, KeyAction action,
                           const char *name, const char *description) {
    return {.row = row,
            .column = column,
            .label = label,
            .action = action,
            .accessible_name = name,
            .description = description};
}
// Sets the action and the key to send together, so that a Special entry cannot be left with the
// default Esc by oversight.
constexpr KeyGridEntry special(int row, int column, std::u16string_view label, SpecialKey special,
                               const char *name, const char *description) {
    KeyGridEntry entry = key(row, column, label, KeyAction::Special, name, description);
    entry.special = special;
    return entry;
}
// The null name leaves the spoken name to be formed from the label, which changes with Caps and
// Shift.
constexpr KeyGridEntry letter(int row, int column, std::u16string_view label) {
    return key(row, column, label, KeyAction::Character, nullptr, nullptr);
}
// Takes only the key's own character; the shifted one is not stored in the entry but looked up by
// this label, so the label has to match a `normal` of SHIFT_MAP.
constexpr KeyGridEntry pair(int row, int column, std::u16string_view label) {
    KeyGridEntry entry = key(row, column, label, KeyAction::TwoCharacter, nullptr, nullptr);
    entry.object_name = "shift_btn";
    return entry;
}
// Wraps a finished entry, whose row and column remain its top left cell. The cells it covers must
// be left free by the other keys of the same panel.
constexpr KeyGridEntry spanning(KeyGridEntry entry, int rows, int columns) {
    entry.row_span = rows;
    entry.column_span = columns;
    return entry;
}
// Replaces whatever object name the entry had. Row and column now count within the tools panel, so
// they may repeat those of a grid key.
constexpr KeyGridEntry tool(KeyGridEntry entry) {
    entry.panel = KeyPanel::Tools;
    entry.object_name = "extra_btn";
    return entry;
}
// For the tools that are plain actions; those that send a special key go through the wrapper
// above.
constexpr KeyGridEntry tool(int row, int column, std::u16string_view label, KeyAction action,
                            const char *name, const char *description) {
    return tool(key(row, column, label, action, name, description));
}

// `size` is both the number of keys added and the next free place.
struct Builder {
    std::array<KeyGridEntry, 78> keys{};
    size_t size = 0;

    // One key too many would write past the array, which constant evaluation rejects, so that
    // mistake stops the build as surely as one too few.
    constexpr void add(const KeyGridEntry &entry) { keys[size++] = entry; }
    // Keys in a row, one per character of `chars`, from column `first` on.
    constexpr void run(KeyGridEntry (*make)(int, int, std::u16string_view), int row, int first,
                       std::u16string_view chars) {
        // Each label is a one-unit slice of `chars`, not a copy, so it is not null-terminated and
        // must be read with its size. With `first` 1, the twelve characters of the number row take
        // columns 1 to 12, leaving 0 to Esc and 13 to Backspace.
        for (size_t i = 0; i < chars.size(); ++i)
            add(make(row, first + int(i), chars.substr(i, 1)));
    }
};

// The 78 entries are 67 of the grid and 11 of the tools. Adding or removing a key means changing
// that number here, in Builder, in KEY_GRID and in the header's declaration.
constexpr std::array<KeyGridEntry, 78> build_grid() {
    Builder b;
    b.add(special(0, 0, u"Esc", SpecialKey::Esc, "Escape", "Envia a tecla Escape"));
    b.run(pair, 0, 1, u"1234567890-=");
    b.add(key(0, 13, u"\u232B", KeyAction::Backspace, "Apagar",
              "Apaga o caractere antes do cursor; segurada, repete"));

    b.add(special(1, 0, u"Tab", SpecialKey::Tab, "Tabulação", "Envia a tecla Tab"));
    b.run(letter, 1, 1, u"qwertyuiop");
    b.run(pair, 1, 11, u"\u00B4[");
    // Covers column 13 of rows 1 and 2, which is why row 2 below ends at column 12.
    b.add(spanning(
        key(1, 13, u"Enter", KeyAction::Enter, "Enter", "Quebra a linha e termina a frase"), 2, 1));

    b.add(key(2, 0, u"Caps", KeyAction::Caps, "Caps Lock", "Liga ou desliga as letras maiúsculas"));
    b.run(letter, 2, 1, u"asdfghjkl\u00E7");
    b.run(pair, 2, 11, u"~]");

    b.add(key(
        3, 0, u"Shift", KeyAction::Shift, "Shift",
        "Maiúscula, ou o caractere de cima, na próxima tecla; dois toques a travam até o próximo"));
    // Three runs because the makers differ: the backslash at column 1, the letters at 2 to 8 and
    // the marks at 9 to 13.
    b.run(pair, 3, 1, u"\\");
    b.run(letter, 3, 2, u"zxcvbnm");
    b.run(pair, 3, 9, u",.;?'");

    b.add(key(4, 0, u"Fn", KeyAction::Fn, "Função",
              "Troca a fila dos números pelas teclas F1 a F12"));
    b.add(key(4, 1, u"Ctrl", KeyAction::Ctrl, "Control", STICKY));
    b.add(key(
        4, 2, u"Win", KeyAction::Win, "Windows",
        "Modificador fixo: vale para a próxima tecla; desligada sem uso, envia a tecla Windows"));
    b.add(key(4, 3, u"Alt", KeyAction::Alt, "Alt", STICKY));
    // AltGr where the ABNT2 keyboard has it, right of the space bar, which gives it a column of
    // its four: the letter keys keep their size.
    b.add(spanning(
        key(4, 4, u" ", KeyAction::Character, "Espaço", "Escreve um espaço e termina a palavra"), 1,
        3));
    b.add(key(4, 7, u"AltGr", KeyAction::AltGr, "AltGr",
              "Modificador fixo: a próxima tecla escreve o seu terceiro caractere, como o AltGr do "
              "teclado ABNT2"));
    b.add(special(4, 8, u"\u2190", SpecialKey::Left, "Seta para a esquerda",
                  "Move o cursor para a esquerda"));
    b.add(special(4, 9, u"\u2191", SpecialKey::Up, "Seta para cima", "Move o cursor para cima"));
    b.add(
        special(4, 10, u"\u2193", SpecialKey::Down, "Seta para baixo", "Move o cursor para baixo"));
    b.add(special(4, 11, u"\u2192", SpecialKey::Right, "Seta para a direita",
                  "Move o cursor para a direita"));
    b.add(
        special(4, 12, u"Del", SpecialKey::Delete, "Delete", "Apaga o caractere depois do cursor"));
    b.add(key(4, 13, u"\u2630", KeyAction::Menu, "Menu",
              "Abre o menu de contexto do programa em uso"));

    // From here on the coordinates start again at 0, in the panel's two columns: actions on the
    // left, special keys on the right for the first four rows.
    b.add(tool(0, 0, u"Colar", KeyAction::Paste, "Colar", "Cola o que foi copiado (Ctrl+V)"));
    b.add(tool(special(0, 1, u"Home", SpecialKey::Home, "Home", "Vai para o início da linha")));
    b.add(
        tool(1, 0, u"Copiar", KeyAction::Copy, "Copiar", "Copia o que está selecionado (Ctrl+C)"));
    b.add(tool(special(1, 1, u"End", SpecialKey::End, "End", "Vai para o fim da linha")));
    b.add(tool(2, 0, u"Frases", KeyAction::Phrases, "Frases",
               "Abre o gerenciador das frases rápidas"));
    b.add(tool(special(2, 1, u"Insert", SpecialKey::Insert, "Insert",
                       "Alterna entre inserir e sobrescrever")));
    b.add(tool(3, 0, u"Falar", KeyAction::Speak, "Falar",
               "Modo de frase: o próximo dígito escreve a frase rápida guardada nele"));
    b.add(tool(special(3, 1, u"PrtScn", SpecialKey::PrintScreen, "Print Screen",
                       "Envia a tecla Print Screen, que captura a tela")));
    // Under sway and KWin's layer surface the window has no title bar, hence no close button:
    // quitting is a key, reached by pointer, dwell and scanning alike, below the other tools so
    // that it takes no room from the letters. Listed before the last row's, which close the
    // table as they close the panel.
    b.add(spanning(tool(5, 0, u"Sair", KeyAction::Quit, "Sair",
                        "Fecha o teclado: acione de novo para confirmar"),
                   1, 2));
    b.add(tool(4, 0, u"Dwell", KeyAction::Dwell, "Dwell",
               "Liga ou desliga o dwell: repousar o ponteiro sobre uma tecla a aciona"));
    b.add(tool(4, 1, u"Op\u00E7\u00F5es", KeyAction::Options, "Opções",
               "Abre as opções do modo de interação e do tempo de dwell"));
    // A table of the wrong length fails to compile here rather than leaving keys unmade.
    if (b.size != b.keys.size())
        throw "KEY_GRID holds another number of keys";
    return b.keys;
}
}  // namespace

// Being constexpr, this would be visible in this file alone if the header did not declare it
// extern first. It is ready before any code runs, so static initialisers elsewhere may read it.
constexpr std::array<KeyGridEntry, 78> KEY_GRID = build_grid();

// True for the keys that hold a state between presses. An action added to the enum falls to the
// default, so a new toggle needs its own case.
bool KeyGridEntry::checkable() const {
    switch (action) {
        case KeyAction::Caps:
        case KeyAction::Shift:
        case KeyAction::Fn:
        case KeyAction::Ctrl:
        case KeyAction::Alt:
        case KeyAction::AltGr:
        case KeyAction::Win:
        case KeyAction::Speak:
            return true;
        default:
            return false;
    }
}

// Passes the size explicitly, since a label cut from a run is followed by the next key's
// character: for q, reading on to the terminator would give the whole row.
QString KeyGridEntry::text() const {
    return QString::fromUtf16(label.data(), qsizetype(label.size()));
}

QString character_name(const QString &c) {
    for (const CharacterName &n : CHARACTER_NAMES) {
        // The size is tested first, so an empty text never has its first character read, and a
        // longer one such as F1 comes back whole.
        if (c.size() == 1 && c[0] == QChar(n.character))
            return QString::fromUtf8(n.name);
    }
    return c;
}
