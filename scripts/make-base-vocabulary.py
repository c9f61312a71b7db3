#!/usr/bin/python3
"""Makes data/vocabulario_base.tsv, the keyboard's base vocabulary of Brazilian Portuguese.

Counts come from Debian's packaged pt-BR texts: the manual pages (manpages-pt-br), the Debian Edu
manual (debian-edu-doc-pt-br), the LibreOffice help (libreoffice-help-pt-br) and the GIMP help
(gimp-help-pt-br). Every word of the wbrazilian list is kept, with count 0 when none of those
texts holds it, so that rare words are still offered, last. A word counts only when wbrazilian
knows it, which keeps out commands, options and English.

fortunes-br and debian-reference-pt-br are never read here: the keystroke-savings benchmark types
them, and must type text the vocabulary was not built from.

The packages are fetched with `apt-get download` and unpacked into a temporary folder, so nothing
is installed. Usage: scripts/make-base-vocabulary.py [output]
"""

import gzip
import html.parser
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

SOURCES = [
    "manpages-pt-br",
    "debian-edu-doc-pt-br",
    "libreoffice-help-pt-br",
    "gimp-help-pt-br",
]
HELD_OUT = {"fortunes-br", "debian-reference-pt-br"}
WORD_LIST = "wbrazilian"

# Letters, with hyphens inside a word (guarda-chuva): the keyboard ends a word at a blank or a
# punctuation mark, never at a hyphen.
WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)*")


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


def texts(root):
    for path in sorted(root.rglob("*")):
        if not path.is_file():
            continue
        name = path.name
        if name.endswith(".html") or name.endswith(".htm") or name.endswith(".xhp"):
            yield html_text(path.read_text(encoding="utf-8", errors="replace"))
        elif "/man/" in str(path) and name.endswith(".gz"):
            yield roff_text(gzip.decompress(path.read_bytes()).decode("utf-8", "replace"))


def unpack(package, into):
    subprocess.run(["apt-get", "download", "-qq", package], cwd=into, check=True)
    deb = next(Path(into).glob(package + "_*.deb"))
    target = Path(into) / package
    subprocess.run(["dpkg-deb", "-x", str(deb), str(target)], check=True)
    return target


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "data" / "vocabulario_base.tsv"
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
        for package in SOURCES:
            before = sum(counts.values())
            for text in texts(unpack(package, tmp)):
                for token in WORD.findall(text):
                    word = token.lower()
                    if word in known:
                        counts[word] += 1
            print(f"{package}: {sum(counts.values()) - before} words counted", file=sys.stderr)
    # Sorted by code point, the order in which the keyboard searches the file.
    lines = [f"{word}\t{counts.get(word, 0)}\n" for word in sorted(known)]
    output.write_text("".join(lines), encoding="utf-8")
    print(f"{output}: {len(lines)} words, {sum(1 for w in known if counts.get(w))} seen in the texts",
          file=sys.stderr)


if __name__ == "__main__":
    main()
