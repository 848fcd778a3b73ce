#!/usr/bin/python3
"""Writes the seed corpora under fuzz/corpus/ from the example files and the values of the
test support's fixtures. Run it again after changing an input layout of a target."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def example(name):
    with open(os.path.join(ROOT, 'examples', name), 'rb') as f:
        return f.read()


def put(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


CONFIG = [b'C:\\BBS', b'Tolvek Test BBS', b'0', b'4', b'3E8', b'NOTICE.TXT',
          b'Welcome to the door.', b'0', b'SESAME', b'ACCESS.LST']


def lines(values, end=b'\r\n'):
    return end.join(values) + end


def config_seeds():
    put('config_reader', 'example', example('TOLVEK.CNF'))
    put('config_reader', 'support', lines(CONFIG))
    put('config_reader', 'unix-ends', lines(CONFIG, b'\n'))
    commented = [v + b' ; comment' for v in CONFIG]
    put('config_reader', 'comments', lines(commented))
    shifted = CONFIG[:2] + [b''] + CONFIG[3:]
    put('config_reader', 'blank-line-3', lines(shifted))
    long_ = [b'C:\\' + b'D' * 70, b'N' * 120, b'1', b'-7', b'0x2E8', b'T' * 30,
             b'M' * 79, b'x2', b' ' * 13 + b'P' * 100, b'A' * 100]
    put('config_reader', 'overlong', lines(long_))
    put('config_reader', 'cut-at-5', lines(CONFIG[:5]) + b'\x1aTRAILING')


def drop_seeds():
    door = example('DOOR.SYS')
    put('drop_file', 'example', b'\x00' + door)
    put('drop_file', 'example-pcboard-marker', b'\x03' + door)
    base = door.split(b'\r\n') if b'\r\n' in door else door.split(b'\n')
    put('drop_file', 'base-35', b'\x00' + b'\r\n'.join(base[:35]) + b'\r\n')
    long_name = list(base)
    long_name[9] = b'JOHN Q PUBLIC ' + b'X' * 120
    long_name[22] = b'C' * 300
    put('drop_file', 'long-lines', b'\x00' + b'\r\n'.join(long_name))


def access_seeds():
    put('access_list', 'listed', b'\x01JOHN SMITH\x00' + b'9999\nJOHN SMITH\n')
    put('access_list', 'case', b'\x01John Smith\x00' + b'9999\njohn smith\n')
    put('access_list', 'after-tab', b'\x01JOHN SMITH\x00' + b'9999\n\tend\nJOHN SMITH\n')
    put('access_list', 'no-last-end', b'\x01JOHN SMITH\x00' + b'9999\nJOHN SMITH')
    put('access_list', 'missing', b'\x00JOHN SMITH\x00')
    put('access_list', 'exempt', b'\x00keepr\x00')
    put('access_list', 'long-piece', b'\x01' + b'N' * 20 + b'\x00' + b'Z' * 97 + b'N' * 21 + b'\n')


def caller(text):
    return bytes([0, len(text)]) + text


def key(c):
    return bytes([2, c])


def scan(index):
    return bytes([3, index])


PAUSE = lambda seconds: bytes([4, seconds])
DROP = bytes([6])


# The second setup byte of the whole-call targets: the page length by its index in
# (23, -1, 0, 1, 2, 3, 4, 10), the minutes left by theirs in (60, 0, -5, 1).
PAGES = {23: 0, -1: 1, 0: 2, 1: 3, 2: 4, 3: 5, 4: 6, 10: 7}
MINUTES = {60: 0, 0: 1, -5: 2, 1: 3}
SHORT_PAGES = (-1, 0, 1, 2, 3, 4)
# Indexes into the harness's operator keys: F1, F8, F10, Home, Up, End, Down, PgDn, Ctrl-F10.
F8, F10, HOME, UP, END, DOWN, PGDN, CTRL_F10 = 1, 2, 3, 4, 5, 6, 7, 8


def setup(flags, page=23, minutes=60):
    return bytes([flags, PAGES[page] | MINUTES[minutes] << 3])


def page_name(page):
    return 'minus-%d' % -page if page < 0 else '%d' % page


def gate_seeds():
    put('gate_call', 'notice-key', setup(0) + caller(b'x'))
    put('gate_call', 'ask-yes', setup(1 | 4) + caller(b'\r') + caller(b'Y\r'))
    put('gate_call', 'ask-no-local', setup(1 | 8) + key(13) + key(ord('n')) + key(13))
    put('gate_call', 'password-right', setup(2) + caller(b'\r') + caller(b'sesame\r'))
    wrong = b''.join(caller(b'secret\r') for _ in range(5))
    put('gate_call', 'password-wrong', setup(2 | 4) + caller(b'\r') + wrong)
    put('gate_call', 'password-edit', setup(2) + caller(b'\r') + caller(b'SESAMX\x08E\r'))
    put('gate_call', 'list-listed', setup(3 | 16) + caller(b'\r'))
    put('gate_call', 'list-not', setup(3 | 4) + caller(b'\r'))
    put('gate_call', 'carrier-drop', setup(2) + caller(b'\r') + caller(b'SES') + DROP)
    put('gate_call', 'idle', setup(2) + caller(b'\r') + PAUSE(250))
    put('gate_call', 'operator-keys', setup(0) + scan(HOME) + scan(END) + scan(DOWN) + scan(UP)
        + bytes([5]) + scan(F10) + caller(b'hello\r') + key(27) + caller(b'k'))
    put('gate_call', 'operator-f8', setup(2) + scan(F8))
    # Every way a call ends by itself or by the operator, on every short page, with keys
    # typed as it ends: the endings that once started over inside themselves.
    typed = caller(b'\x01' * 12)
    for page in SHORT_PAGES:
        name = page_name(page)
        put('gate_call', 'page-%s-no-minutes' % name, setup(0, page, 0) + typed)
        put('gate_call', 'page-%s-minutes-negative-local' % name, setup(8, page, -5) + key(1))
        put('gate_call', 'page-%s-time-runs-out' % name, setup(0, page, 1) + PAUSE(70) + typed)
        put('gate_call', 'page-%s-idle' % name, setup(1, page) + PAUSE(250) + typed)
        put('gate_call', 'page-%s-f8' % name, setup(0, page) + scan(F8) + typed)
        put('gate_call', 'page-%s-chat-down-esc' % name, setup(0, page, 1) + scan(F10)
            + scan(DOWN) + key(27) + typed)
        put('gate_call', 'page-%s-operator-keys' % name, setup(4, page) + scan(HOME) + scan(PGDN)
            + scan(END) + scan(CTRL_F10) + scan(0) + scan(UP) + caller(b'x'))


def text_seeds():
    txt, txtg = example('WELCOME.TXT'), example('WELCOME.TXTG')
    put('text_display', 'example', setup(4) + txt + b'\x00' + txtg + b'\x00' + caller(b'\r\r\r\rx'))
    many = b''.join(b'line %d\r\n' % i for i in range(60))
    put('text_display', 'pages', setup(0) + many + b'\x00\x00' + caller(b'\r') + caller(b'n\r')
        + caller(b'x'))
    put('text_display', 'stop', setup(0) + many + b'\x00\x00' + caller(b's') + caller(b'x'))
    put('text_display', 'control-first', setup(4) + b'\x01\x02' + many + b'\x00\x00'
        + caller(b'\r\r\rx'))
    few = b''.join(b'line %d\r\n' % i for i in range(8))
    typed = caller(b'\x01' * 12)
    for page in SHORT_PAGES:
        name = page_name(page)
        put('text_display', 'page-%s-no-minutes' % name, setup(0, page, 0) + few + b'\x00\x00'
            + typed)
        put('text_display', 'page-%s-f8' % name, setup(0, page) + few + b'\x00\x00' + scan(F8)
            + typed)
        put('text_display', 'page-%s-any-key-idle' % name, setup(0, page) + b'@' + few
            + b'\x00\x00' + PAUSE(250) + typed)
        put('text_display', 'page-%s-time-runs-out' % name, setup(0, page, 1) + few
            + b'\x00\x00' + PAUSE(70) + typed)


config_seeds()
drop_seeds()
access_seeds()
gate_seeds()
text_seeds()
