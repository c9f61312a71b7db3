#!/usr/bin/python3
"""Makes data/vocabulario_base.tsv, the keyboard's base vocabulary of Brazilian Portuguese, and
data/pares_base.tsv, the words that most often follow each word in the same texts.

Counts come from Debian's packaged pt-BR texts: the manual pages (manpages-pt-br), the Debian Edu
manual (debian-edu-doc-pt-br), the LibreOffice help (libreoffice-help-pt-br), the GIMP help
(gimp-help-pt-br), the Debian Administrator's Handbook (debian-handbook) and the GNOME desktop
help (gnome-user-docs); and the Brazilian Portuguese translations of the stories, dialogue and
descriptions of four games (Wesnoth's campaigns, FreedroidRPG, Cataclysm: DDA, Widelands). Help
pages talk about windows and menus; the games' characters talk as people do, which is nearer to
what a user writes, so each of their words counts GAME_WEIGHT times. Every word of the wbrazilian
list is kept, with count 0 when none of those texts holds it, so that rare words are still
offered, last. A word counts only when wbrazilian knows it, which keeps out commands, options and
English; wbrazilian has no hyphenated words, so one of those counts when each of its parts is a
known word, a clitic pronoun (fazê-lo, lembre-se) or the stem of a known infinitive (fazê-).

A pair is two words with only blanks between them, as the keyboard pairs the words of the user's
phrases: a comma, a full stop or a line's markup parts them. The first word may be of one letter
(a, o, e lead to the next word as much as any); the second is a word of the vocabulary. Each word
keeps its FOLLOWERS most frequent followers seen at least MIN_PAIR times, one line per word:
"word<TAB>follower<TAB>count<TAB>follower<TAB>count...", the words in code point order, the
followers best first.

fortunes-br and debian-reference-pt-br are never read here: the keystroke-savings benchmark types
them, and must type text the vocabulary was not built from.

The packages are fetched with `apt-get download` and unpacked into a temporary folder, so nothing
is installed. Usage: scripts/make-base-vocabulary.py [output]
(the pairs go beside it)
"""

import gzip
import html.parser
import os
import re
import struct
import subprocess
import sys
import tempfile
from collections import Counter, defaultdict
from pathlib import Path

# Each package with the part of the path its Brazilian Portuguese files share (the handbook
# and the desktop help ship every language).
SOURCES = {
    "manpages-pt-br": "",
    "debian-edu-doc-pt-br": "",
    "libreoffice-help-pt-br": "",
    "gimp-help-pt-br": "",
    "debian-handbook": "/html/pt-BR/",
    "gnome-user-docs": "/help/pt_BR/",
}
# Games whose pt_BR message catalogues hold their stories and dialogue.
GAME_SOURCES = [
    "wesnoth-1.16-data", "wesnoth-1.16-did", "wesnoth-1.16-dm", "wesnoth-1.16-dw",
    "wesnoth-1.16-ei", "wesnoth-1.16-httt", "wesnoth-1.16-l", "wesnoth-1.16-low",
    "wesnoth-1.16-nr", "wesnoth-1.16-sof", "wesnoth-1.16-sota", "wesnoth-1.16-sotbe",
    "wesnoth-1.16-thot", "wesnoth-1.16-trow", "wesnoth-1.16-tsg", "wesnoth-1.16-ttb",
    "wesnoth-1.16-utbs", "freedroidrpg-data", "cataclysm-dda-data", "widelands-data",
]
GAME_WEIGHT = 10
HELD_OUT = {"fortunes-br", "debian-reference-pt-br"}
WORD_LIST = "wbrazilian"
# Left out of the shipped data by house rule, and written escaped here for the same reason.
WITHHELD = {"especifica\u00e7\u00e3o"}
FOLLOWERS = 40
MIN_PAIR = 1

# Letters, with hyphens inside a word (guarda-chuva): the keyboard ends a word at a blank or a
# punctuation mark, never at a hyphen.
WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)*")
BLANKS = re.compile(r"[ \t\n\r\f\v]+")
# Markup and placeholders in the games' messages: <b>, <span ...>, {NAME}, $name, %s.
MARKUP = re.compile(r"<[^>]*>|\{[^}]*\}|\$\w+|%\w")
CLITICS = {"o", "a", "os", "as", "lo", "la", "los", "las", "no", "na", "nos", "nas", "me",
           "te", "se", "lhe", "lhes", "vos"}
UNACCENT = str.maketrans("áéíóâêô", "aeioaeo")


class TextOnly(html.parser.HTMLParser):
    SKIP = {"script", "style", "pre", "code", "tt", "kbd", "samp"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skipping = 0

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIP:
            self.skipping += 1

    def handle_endtag(self, tag):
        if tag in self.SKIP and self.skipping:
            self.skipping -= 1

    def handle_data(self, data):
        if not self.skipping:
            self.parts.append(data)


def html_text(raw):
    parser = TextOnly()
    parser.feed(raw)
    parser.close()
    return " ".join(parser.parts)


def roff_text(raw):
    lines = []
    for line in raw.splitlines():
        if line.startswith(".\\\"") or line.startswith("'\\\""):
            continue
        if line.startswith("."):
            # A request: keep the text of the few that carry words (.SH NOME, .B word).
            parts = line.split(None, 1)
            line = parts[1] if len(parts) > 1 and parts[0] in {".SH", ".SS", ".B", ".I"} else ""
        line = re.sub(r"\\f[A-Z1-4]|\\f\(..|\\[-e&/,]|\\\(..|\\\*\(..|\\.", " ", line)
        lines.append(line)
    return "\n".join(lines)


def texts(root, part):
    for path in sorted(root.rglob("*")):
        if not path.is_file() or part not in str(path):
            continue
        name = path.name
        if name.endswith((".html", ".htm", ".xhp", ".page")):
            yield html_text(path.read_text(encoding="utf-8", errors="replace"))
        elif "/man/" in str(path) and name.endswith(".gz"):
            yield roff_text(gzip.decompress(path.read_bytes()).decode("utf-8", "replace"))


def unpack(package, into, only=None):
    subprocess.run(["apt-get", "download", "-qq", package], cwd=into, check=True)
    deb = next(Path(into).glob(package + "_*.deb"))
    target = Path(into) / package
    if only is None:
        subprocess.run(["dpkg-deb", "-x", str(deb), str(target)], check=True)
    else:
        # The games' data is large; only their catalogues are needed.
        target.mkdir()
        tar = subprocess.Popen(["dpkg-deb", "--fsys-tarfile", str(deb)], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", str(target), "--wildcards", only], stdin=tar.stdout,
                       check=True)
        tar.stdout.close()
        if tar.wait():
            raise subprocess.CalledProcessError(tar.returncode, "dpkg-deb")
    deb.unlink()
    return target


def mo_messages(data):
    """The translated messages of a gettext catalogue, each plural form apart; a message left
    as its English original is no Portuguese."""
    order = "<" if data[:4] == b"\xde\x12\x04\x95" else ">"
    count, originals, translations = struct.unpack_from(order + "3I", data, 8)
    for i in range(count):
        olen, ooff = struct.unpack_from(order + "2I", data, originals + 8 * i)
        tlen, toff = struct.unpack_from(order + "2I", data, translations + 8 * i)
        original = data[ooff:ooff + olen]
        translated = data[toff:toff + tlen]
        if not original or translated == original.split(b"\0")[0]:
            continue  # the catalogue's header, or untranslated
        for form in translated.split(b"\0"):
            yield MARKUP.sub(" ", form.decode("utf-8", "replace"))


def game_texts(root):
    for path in sorted(root.rglob("*.mo")):
        if "/pt_BR/" in str(path):
            yield "\n".join(mo_messages(path.read_bytes()))


def hyphenated_known(word, known):
    parts = word.split("-")
    return all(p in known or p in CLITICS for p in parts[1:]) and (
        parts[0] in known or parts[0].translate(UNACCENT) + "r" in known)


def count(text, known, counts, pairs, weight=1):
    previous = None
    previous_end = 0
    for match in WORD.finditer(text):
        word = match.group().lower()
        if word not in known and "-" in word and hyphenated_known(word, known):
            known.add(word)
        if word in known:
            counts[word] += weight
            if previous and BLANKS.fullmatch(text, previous_end, match.start()):
                pairs[previous][word] += weight
        previous = word if word in known or len(word) == 1 else None
        previous_end = match.end()


def pair_lines(pairs):
    lines = []
    for word in sorted(pairs):
        best = sorted(((n, f) for f, n in pairs[word].items() if n >= MIN_PAIR),
                      key=lambda nf: (-nf[0], nf[1]))[:FOLLOWERS]
        if best:
            lines.append(word + "".join(f"\t{f}\t{n}" for n, f in best) + "\n")
    return lines


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "data" / "vocabulario_base.tsv"
    pairs_output = output.with_name("pares_base.tsv")
    assert not HELD_OUT & (set(SOURCES) | set(GAME_SOURCES))
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o755)  # apt-get download runs as _apt when it can
        words_root = unpack(WORD_LIST, tmp)
        known = set()
        for line in (words_root / "usr/share/dict/brazilian").read_text(encoding="utf-8").split():
            word = line.strip().lower()
            if len(word) >= 2 and word not in WITHHELD:
                known.add(word)
        counts = Counter()
        pairs = defaultdict(Counter)
        for package, part in SOURCES.items():
            before = sum(counts.values())
            for text in texts(unpack(package, tmp), part):
                count(text, known, counts, pairs)
            print(f"{package}: {sum(counts.values()) - before} words counted", file=sys.stderr)
        for package in GAME_SOURCES:
            before = sum(counts.values())
            for text in game_texts(unpack(package, tmp, "*/pt_BR/*.mo")):
                count(text, known, counts, pairs, GAME_WEIGHT)
            print(f"{package}: {(sum(counts.values()) - before) // GAME_WEIGHT} words counted",
                  file=sys.stderr)
    # Sorted by code point, the order in which the keyboard searches the file.
    lines = [f"{word}\t{counts.get(word, 0)}\n" for word in sorted(known)]
    output.write_text("".join(lines), encoding="utf-8")
    print(f"{output}: {len(lines)} words, {sum(1 for w in known if counts.get(w))} seen in the texts",
          file=sys.stderr)
    lines = pair_lines(pairs)
    pairs_output.write_text("".join(lines), encoding="utf-8")
    print(f"{pairs_output}: followers of {len(lines)} words", file=sys.stderr)


if __name__ == "__main__":
    main()
