#!/usr/bin/python3
"""Makes data/vocabulario_base.tsv, the keyboard's base vocabulary of Brazilian Portuguese, and
data/pares_base.tsv, the words that most often follow each word in the same texts.

Counts come from Debian's packaged pt-BR texts: the manual pages (manpages-pt-br), the Debian Edu
manual (debian-edu-doc-pt-br), the LibreOffice help (libreoffice-help-pt-br), the GIMP help
(gimp-help-pt-br), the Debian Administrator's Handbook (debian-handbook) and the GNOME desktop
help (gnome-user-docs). Every word of the wbrazilian list is kept, with count 0 when none of those
texts holds it, so that rare words are still offered, last. A word counts only when wbrazilian
knows it, which keeps out commands, options and English.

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
HELD_OUT = {"fortunes-br", "debian-reference-pt-br"}
WORD_LIST = "wbrazilian"
FOLLOWERS = 40
MIN_PAIR = 1

# Letters, with hyphens inside a word (guarda-chuva): the keyboard ends a word at a blank or a
# punctuation mark, never at a hyphen.
WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)*")
BLANKS = re.compile(r"[ \t\n\r\f\v]+")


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


def unpack(package, into):
    subprocess.run(["apt-get", "download", "-qq", package], cwd=into, check=True)
    deb = next(Path(into).glob(package + "_*.deb"))
    target = Path(into) / package
    subprocess.run(["dpkg-deb", "-x", str(deb), str(target)], check=True)
    return target


def count(text, known, counts, pairs):
    previous = None
    previous_end = 0
    for match in WORD.finditer(text):
        word = match.group().lower()
        if word in known:
            counts[word] += 1
            if previous and BLANKS.fullmatch(text, previous_end, match.start()):
                pairs[previous][word] += 1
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
    assert not HELD_OUT & set(SOURCES)
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o755)  # apt-get download runs as _apt when it can
        words_root = unpack(WORD_LIST, tmp)
        known = set()
        for line in (words_root / "usr/share/dict/brazilian").read_text(encoding="utf-8").split():
            word = line.strip().lower()
            if len(word) >= 2:
                known.add(word)
        counts = Counter()
        pairs = defaultdict(Counter)
        for package, part in SOURCES.items():
            before = sum(counts.values())
            for text in texts(unpack(package, tmp), part):
                count(text, known, counts, pairs)
            print(f"{package}: {sum(counts.values()) - before} words counted", file=sys.stderr)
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
