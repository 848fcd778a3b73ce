"""Renders what a caller's terminal shows for the bytes in the file named: 80x25, rows with
trailing blanks cut, one per line."""
import sys

import pyte


def main():
    data = open(sys.argv[1], "rb").read().decode("latin-1")
    screen = pyte.Screen(80, 25)
    stream = pyte.Stream(screen)
    # A form feed clears the screen on the terminals BBS callers use.
    pages = data.split("\x0c")
    for index, page in enumerate(pages):
        if index > 0:
            screen.reset()
        stream.feed(page)
    sys.stdout.write("\n".join(row.rstrip() for row in screen.display))


if __name__ == "__main__":
    main()
