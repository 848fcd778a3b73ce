"""The real-BBS suite: python3 run.py wwiv|enigma TOLVEK_BINARY
Skipped (exit status 77) when TOLVEK_BBS_SOURCES names no directory of snapshots."""

import sys

if __name__ == "__main__":
    bbs, tolvek = sys.argv[1], sys.argv[2]
    sys.stdout.reconfigure(line_buffering=True)
    if bbs == "wwiv":
        import wwiv

        wwiv.run(tolvek)
    elif bbs == "enigma":
        import enigma

        enigma.run(tolvek)
    else:
        raise SystemExit(f"no BBS {bbs} (wwiv, enigma)")
