# shellcheck shell=bash
# shellcheck disable=SC2034 # read by cell.sh, which sources this
# document_cases.sh: what cell.sh types into the document targets (LibreOffice Writer, a
# textarea in Firefox), and the text each must hold afterwards, read back over AT-SPI.
#
# Four entries a case:
#   name      what the table calls it
#   targets   all, or the targets it runs on, by comma: libreoffice,firefox
#   actions   one after another, split at blanks:
#               a key of the keyboard by its own character or name, as cell.sh clicks it
#                 (q, ç, ´, ~, ?, space, ⌫, Enter, Shift, Caps, Ctrl, ...)
#               sugestao:N, sugestao_frase:N   the word bar's or the phrase bar's entry N, from 0
#               @click   a click into the text field, just past its last character, outside the
#                        keyboard (the caret goes to the end of the text)
#               @focus   the focus goes to another window and comes back to the target
#               @set:FILE/KEY=VALUE   first of all, before the keyboard starts: a setting of
#                        this case in the keyboard's FILE.conf, in place of DOCUMENT_SETTINGS'
#   expected  the whole text of the field, byte for byte; a line feed between paragraphs
#             (Writer) or lines (the textarea), as $'...\n...'
#
# Each case starts on an empty field with a keyboard started afresh, on the learned words of
# DOCUMENT_WORDS (no learned phrases) and the settings of DOCUMENT_SETTINGS and its own @set
# (no others), once its word bar offers the words; the base vocabulary is on, as a user has it.
# The targets correct nothing while typing (Writer's autocorrection and word completion are
# off), so the field holds exactly what the keyboard typed.

DOCUMENT_WORDS='{"Queijo": 5}'
# FILE/KEY=VALUE, into ~/.config/teclado-virtual/FILE.conf, section [FILE]. No capital armed at
# a sentence's start, where the keyboard has that option: the letters go out as clicked, and a
# case about capitals turns it on with @set:sugestoes/maiuscula_inicio=true.
DOCUMENT_SETTINGS=(sugestoes/maiuscula_inicio=false)

document_cases=(
    # Caps reaches ^ and ` on the ~ and ´ keys as Shift does, and stays until clicked again.
    "accented words with the dead keys" all
    "a ç ~ a o space v o c Caps ~ Caps e space ´ e space Caps ´ Caps a"
    "ação você é à"
    "a chosen word, then ?: its blank taken back" all "q u e i sugestao:0 ?" "queijo?"
    "a chosen word, then ," all "q u e i sugestao:0 ," "queijo,"
    "a chosen word, then :" all "q u e i sugestao:0 Shift ;" "queijo:"
    "a chosen word, then Enter" all "q u e i sugestao:0 Enter" $'queijo\n'
    "a word chosen with no blank after it, then ?" libreoffice
    "@set:sugestoes/espaco_apos=false q u e i sugestao:0 ?" "queijo?"
    "typing goes on after a focus change and a click" all
    "o i @focus space @click a" "oi a"
    # ⌫ inside the word, then over its blank: the chosen word replaces exactly "que".
    "⌫ back into a word, then a chosen word" all "q u e i x ⌫ space ⌫ ⌫ sugestao:0" "queijo "
    "⌫ right after a chosen word takes it back" all "q u e i sugestao:0 ⌫ j o" "queijo"
    # One click on Shift serves one letter, two lock it until the third.
    "one-shot and locked Shift" all "Shift q u e i sugestao:0 Shift Shift a b Shift c" "Queijo ABc"
    # The focus coming back arms the first capital; . and a blank the next one.
    "a capital at each sentence's start" all
    "@set:sugestoes/maiuscula_inicio=true @focus o i . space q u e i sugestao:0" "Oi. Queijo "
)
