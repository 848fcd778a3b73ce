"""The real-BBS suite:
    python3 run.py wwiv|enigma TOLVEK_BINARY   the whole calls on one BBS
    python3 run.py build                       only the builds of both, into the cache
Skipped (exit status 77) when TOLVEK_BBS_SOURCES names no directory of snapshots."""

import sys

if __name__ == "__main__":
    sys.stdout.reconfigure(line_buffering=True)
    bbs = sys.argv[1]
    if bbs == "build":
        import enigma
        import real_bbs
        import wwiv

        sources = real_bbs.sources_dir()
        wwiv.build(sources)
        enigma.build(sources)
    elif bbs == "wwiv":
        import wwiv

        wwiv.run(sys.argv[2])
    elif bbs == "enigma":
        import enigma

        enigma.run(sys.argv[2])
    else:
        raise SystemExit(f"no BBS {bbs} (wwiv, enigma, or build)")
