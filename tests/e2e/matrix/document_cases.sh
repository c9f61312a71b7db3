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
#   expected  the whole text of the field, byte for byte; a line feed between paragraphs
#             (Writer) or lines (the textarea), as $'...\n...'
#
# Each case starts on an empty field with a keyboard started afresh, on the learned words of
# DOCUMENT_WORDS (no learned phrases), once its word bar offers them; the base vocabulary is on,
# as a user has it. The targets correct nothing while typing (Writer's autocorrection and word
# completion are off), so the field holds exactly what the keyboard typed.

DOCUMENT_WORDS='{"Queijo": 5}'

document_cases=(
    "accented words with the dead keys" all
    "a ç ~ a o space v o c Shift ~ Shift e space ´ e space Shift ´ Shift a"
    "ação você é à"
    "a chosen word, then ?: its blank taken back" all "q u e i sugestao:0 ?" "queijo?"
    "a chosen word, then ," all "q u e i sugestao:0 ," "queijo,"
    "a chosen word, then :" all "q u e i sugestao:0 Shift ;" "queijo:"
    "a chosen word, then Enter" all "q u e i sugestao:0 Enter" $'queijo\n'
    "typing goes on after a focus change and a click" all
    "o i @focus space @click a" "oi a"
)
