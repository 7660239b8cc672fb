#!/usr/bin/python3
"""The files peers_table.sh opens in every editor: English-like prose, the same bytes on every machine.

  peer_data.py DIR [--sizes 50,200]

prose_50mb.txt   50 MiB of prose in lines of 60 to 90 characters, paragraphs between blank lines;
                 the word FIND_MARKER once, at 99 % of the text, for Find Next.
mid_50mb.txt     the same text with MID_MARKER at 50 % as well, where the keys are typed.
prose_200mb.txt  200 MiB of other prose (with 200 in --sizes).
No word of the prose starts with the typed key ("x"), so no editor opens a completion list.
A file already there is kept; each is written under a temporary name and renamed when whole.
"""
import argparse, os, random

FIND_MARKER = "zyxomorphic"
MID_MARKER = "qmidmarkq"
MiB = 1 << 20

WORDS = """
the of and a to in is was it that he for on with as his at by from they this had not but are or
her which she were all an be one their there been has when would who will more if no out so said
up what about into than them can only other some could time two may then do first any new like now
over such our man me even most made after also did many before must through back years where much
way well down should because each just those people how too little state good very make world still
own see men work long get here between both life being under never day same another know while last
might great old year off come since against go came right used take three himself few house use during
without again place around however home small found thought went say part once general high upon school
every does got left number course until always away something fact though water less public put think
almost hand enough far took head yet better set told nothing night end why called find look going
asked later knew point next city give group toward young days let room side given present several order
possible rather second face among form often things looked early white case become large need four
within felt along children saw best ever least power light thing seemed family want mind country area
others done turned although open kind began different door help sense whole matter perhaps itself
river valley meadow lantern orchard harbour copper silver evening journey letter window garden forest
mountain harvest bridge quiet narrow winter summer autumn spring stone field road morning shadow
""".split()
WEIGHTS = [1 / (rank + 8) for rank in range(len(WORDS))]  # a few words often, most rarely, as in prose
assert not any(w.startswith("x") for w in WORDS) and FIND_MARKER not in WORDS and MID_MARKER not in WORDS


def words(rng):
    """Sentences of 6 to 22 words, now and then a comma, ended by a stop, a question or an exclamation."""
    while True:
        batch = rng.choices(WORDS, WEIGHTS, k=4096)
        pos = 0
        while pos + 22 <= len(batch):
            n = rng.randint(6, 22)
            sentence = batch[pos:pos + n]
            pos += n
            sentence[0] = sentence[0].capitalize()
            for i in range(1, n - 1):
                if rng.random() < 0.07:
                    sentence[i] += ","
            sentence[-1] += rng.choice("....?!;")
            yield from sentence


def lines(rng):
    """Lines wrapped at a width drawn from 60 to 90 for each, paragraphs of 3 to 12 lines."""
    stream = words(rng)
    line = next(stream)
    while True:
        for _ in range(rng.randint(3, 12)):
            width = rng.randint(60, 90)
            for w in stream:
                if len(line) + 1 + len(w) > width:
                    yield line
                    line = w
                    break
                line += " " + w
        yield ""


def with_marker(line, marker):
    ws = line.split(" ")
    ws[len(ws) // 2] = marker
    return " ".join(ws)


def write_prose(path, size, seed, markers):
    """Writes at most size bytes of the prose of seed; markers maps a fraction of size to the word
    put in the middle of the first non-empty line past it."""
    rng = random.Random(seed)
    pending = sorted(markers.items())
    written = 0
    part = path + ".part"
    with open(part, "w", encoding="utf-8", newline="\n") as out:
        for line in lines(rng):
            if pending and line and written >= pending[0][0] * size:
                line = with_marker(line, pending.pop(0)[1])
            if written + len(line) + 1 > size:
                break
            out.write(line + "\n")
            written += len(line) + 1
    assert not pending, "a marker fell past the end of " + path
    os.replace(part, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("dir")
    ap.add_argument("--sizes", default="50,200", help="50 makes the two 50 MiB files, 200 the 200 MiB one")
    args = ap.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    sizes = args.sizes.split(",")
    files = [("prose_50mb.txt", 50 * MiB, 50, {0.99: FIND_MARKER}),
             ("mid_50mb.txt", 50 * MiB, 50, {0.5: MID_MARKER, 0.99: FIND_MARKER})]
    if "200" in sizes:
        files.append(("prose_200mb.txt", 200 * MiB, 200, {0.99: FIND_MARKER}))
    for name, size, seed, markers in files:
        path = os.path.join(args.dir, name)
        if not os.path.exists(path):
            write_prose(path, size, seed, markers)


if __name__ == "__main__":
    main()
