"""Renders what a terminal shows, 80x25.

With no option: the bytes in the file named as a caller's terminal shows them, rows with
trailing blanks cut, one per line.

--bbs: the bytes are what a BBS caller's terminal receives (code page 437, ANSI-BBS: erasing
the whole screen also homes the cursor); --utf8: the same on a terminal that reads UTF-8
(what is not UTF-8 shows as U+FFFD); --capture: the file holds what `tmux capture-pane -e
-p` printed (UTF-8 rows with their colours). All three print cells: 25 rows of 80 characters, then
25 rows of 80 PC text attributes, two hex digits each (foreground in the low nibble, bright
adding 8; background in the high nibble)."""
import sys

import pyte

# The PC's colour numbers, by the names the terminal emulator gives the ANSI colours.
PC_COLOUR = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5,
             "brown": 6, "white": 7}
BRIGHT = "bright"
ROWS, COLUMNS = 25, 80


class ColourScreen(pyte.Screen):
    """Keeps the bright colours (SGR 90-97, 100-107) apart from bold: the emulator would turn
    them into bold and keep that after a later plain colour, as no terminal does."""

    def select_graphic_rendition(self, *attrs):
        plain, bright = self._split_bright(list(attrs))
        if plain or not attrs:
            super().select_graphic_rendition(*plain)
        for code in bright:
            name = pyte.graphics.FG_AIXTERM.get(code) or pyte.graphics.BG_AIXTERM.get(code)
            key = "fg" if code in pyte.graphics.FG_AIXTERM else "bg"
            self.cursor.attrs = self.cursor.attrs._replace(**{key: BRIGHT + name})

    @staticmethod
    def _split_bright(attrs):
        plain, bright, i = [], [], 0
        while i < len(attrs):
            code = attrs[i]
            if code in (38, 48):  # an extended colour takes its parameters along
                take = 3 if i + 1 < len(attrs) and attrs[i + 1] == 5 else 5
                plain.extend(attrs[i:i + take])
                i += take
                continue
            if 90 <= code <= 97 or 100 <= code <= 107:
                bright.append(code)
            else:
                plain.append(code)
            i += 1
        return plain, bright


class BbsScreen(ColourScreen):
    """ANSI-BBS: ESC [ 2 J clears the screen and puts the cursor home."""

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.cursor_position()


def feed_pages(screen, data):
    stream = pyte.Stream(screen)
    # A form feed clears the screen on the terminals BBS callers use.
    for index, page in enumerate(data.split("\x0c")):
        if index > 0:
            screen.reset()
        stream.feed(page)


def colour_number(name, bold):
    if name.startswith(BRIGHT):
        return PC_COLOUR.get(name[len(BRIGHT):], 7) + 8
    return PC_COLOUR.get(name, 7) + (8 if bold else 0)


def attribute(char):
    fg = 7 if char.fg == "default" else colour_number(char.fg, char.bold)
    bg = 0 if char.bg == "default" else colour_number(char.bg, False)
    if char.reverse:
        fg, bg = bg, fg
    return bg << 4 | fg


def print_cells(screen):
    rows = [[screen.buffer[y][x] for x in range(COLUMNS)] for y in range(ROWS)]
    lines = ["".join(c.data or " " for c in row) for row in rows]
    lines += ["".join("%02X" % attribute(c) for c in row) for row in rows]
    sys.stdout.buffer.write("\n".join(lines).encode("utf-8"))


def main():
    mode = sys.argv[1] if len(sys.argv) > 2 else ""
    raw = open(sys.argv[-1], "rb").read()
    if mode in ("--bbs", "--utf8"):
        screen = BbsScreen(COLUMNS, ROWS)
        feed_pages(screen, raw.decode("cp437") if mode == "--bbs" else raw.decode("utf-8", "replace"))
        print_cells(screen)
    elif mode == "--capture":
        screen = ColourScreen(COLUMNS, ROWS)
        pyte.Stream(screen).feed(raw.decode("utf-8", "replace").rstrip("\n").replace("\n", "\r\n"))
        print_cells(screen)
    else:
        screen = pyte.Screen(COLUMNS, ROWS)
        feed_pages(screen, raw.decode("latin-1"))
        sys.stdout.write("\n".join(row.rstrip() for row in screen.display))


if __name__ == "__main__":
    main()
