#!/usr/bin/python3
"""atspi_text.py [--end] writer | field NAME

Prints the text that an application on the accessibility bus holds, as a screen reader reads
it: "writer" for the document of LibreOffice Writer, its paragraphs one a line; "field NAME"
for the editable text field of that accessible name (a web page's textarea with that
aria-label). Nothing is added: an empty field prints nothing.

With --end, prints instead "X Y", a point just past the text's last character (inside the
field when it is empty), where a click puts the caret at the end of the text: in the
coordinates of the application's window, since LibreOffice gives those for the screen's too.

Exits 1 when no such text is on the bus.
"""
import sys

import pyatspi

# Neither a menu nor a toolbar holds the text, and Firefox's are large.
PASSED_BY = {pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU, pyatspi.ROLE_TOOL_BAR}


def find(node, wanted, depth=0):
    try:
        role = node.getRole()
    except Exception:
        # An accessible that went away while it was being read.
        return None
    if wanted(node, role):
        return node
    if role in PASSED_BY or depth > 40:
        return None
    for child in node:
        if child is not None:
            found = find(child, wanted, depth + 1)
            if found is not None:
                return found
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def end_of(node):
    """A point just right of the last character of `node`, or inside its start when empty."""
    text = node.queryText()
    if text.characterCount > 0:
        x, y, width, height = text.getCharacterExtents(
            text.characterCount - 1, pyatspi.WINDOW_COORDS
        )
        if width > 0 or height > 0:
            return x + width + 2, y + height // 2
    box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return box.x + 4, box.y + min(box.height // 2, 8)


def main():
    args = sys.argv[1:]
    end = args[:1] == ["--end"]
    if end:
        args = args[1:]
    if args == ["writer"]:
        wanted = lambda node, role: role == pyatspi.ROLE_DOCUMENT_TEXT
    elif len(args) == 2 and args[0] == "field":
        wanted = lambda node, role: (
            role in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT) and node.name == args[1]
        )
    else:
        print(__doc__, file=sys.stderr)
        return 2
    found = None
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None:
            found = find(app, wanted)
            if found is not None:
                break
    if found is None:
        return 1
    if found.getRole() == pyatspi.ROLE_DOCUMENT_TEXT:
        paragraphs = [child for child in found if child is not None]
        if end:
            print("%d %d" % end_of(paragraphs[-1]))
        else:
            sys.stdout.write("\n".join(text_of(p) for p in paragraphs))
    elif end:
        print("%d %d" % end_of(found))
    else:
        sys.stdout.write(text_of(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
