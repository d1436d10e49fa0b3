#!/usr/bin/env python3
"""Spell-checks both languages of the game's text files against hunspell's Polish and English dictionaries.

Every JSON object with a "pl" and an "en" text is a text pair; its key is its path in the file (list items
by their "id" where they have one). The game's own words are in words.pl.txt and words.en.txt; the keys in
quoted.txt hold texts the game takes over exactly as given, slips included, and are left unchecked.

usage: spellcheck.py [--root DIR] [FILE...]
Without files it checks data/texts/*.json, data/achievements.json and data/conversations/**/*.json under the
root (the repository by default). Prints one line per unknown word and exits 1 when there is any.
"""
import argparse
import json
import pathlib
import re
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
DICTIONARIES = {"pl": "pl_PL", "en": "en_GB"}
PLACEHOLDER = re.compile(r"\{\d+\}|%[a-zA-Z]")
WORD = re.compile(r"[^\W\d_]+(?:['’][^\W\d_]+)*")


def text_files(root):
    data = root / "data"
    files = sorted((data / "texts").glob("*.json"))
    files.append(data / "achievements.json")
    files += sorted((data / "conversations").glob("**/*.json"))
    return [f for f in files if f.is_file()]


def text_pairs(node, path=()):
    """Yields (key, {"pl": ..., "en": ...}) for every text pair below node."""
    if isinstance(node, dict):
        if isinstance(node.get("pl"), str) and isinstance(node.get("en"), str):
            yield "/".join(path), node
            return
        if all(isinstance(node.get(lang), list) and all(isinstance(page, str) for page in node[lang])
               for lang in ("pl", "en")):
            # A conversation turn: its pages in both languages.
            yield "/".join(path), {lang: "\n".join(node[lang]) for lang in ("pl", "en")}
            return
        for name, child in node.items():
            yield from text_pairs(child, path + (str(name),))
    elif isinstance(node, list):
        for index, child in enumerate(node):
            name = child.get("id") if isinstance(child, dict) and isinstance(child.get("id"), str) else index
            yield from text_pairs(child, path + (str(name),))


def words_of(text):
    return WORD.findall(PLACEHOLDER.sub(" ", text))


def unknown_words(words, language):
    """The words hunspell does not know, with the game's own words added to its dictionary."""
    if not words:
        return set()
    command = ["hunspell", "-i", "utf-8", "-d", DICTIONARIES[language], "-p", str(HERE / f"words.{language}.txt"), "-l"]
    result = subprocess.run(command, input="\n".join(sorted(words)) + "\n", capture_output=True, text=True,
                            encoding="utf-8", check=False)
    if result.returncode != 0 or "Can't open" in result.stderr:
        sys.exit(f"spellcheck: hunspell failed for {language}: {result.stderr.strip()}")
    return set(result.stdout.split())


def quoted_keys():
    keys = set()
    for line in (HERE / "quoted.txt").read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            file_name, key = line.split(None, 1)
            keys.add((file_name, key))
    return keys


def display_name(path, root):
    try:
        return str(path.resolve().relative_to((root / "data").resolve()))
    except ValueError:
        return path.name


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=HERE.parent.parent)
    parser.add_argument("files", nargs="*", type=pathlib.Path)
    args = parser.parse_args()
    if not shutil.which("hunspell"):
        sys.exit("spellcheck: hunspell is not installed (scripts/install-deps.sh installs it)")

    skipped = quoted_keys()
    entries = []  # (file name, key, language, text)
    for path in args.files or text_files(args.root):
        name = display_name(path, args.root)
        try:
            document = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            print(f"{name}: cannot be read: {error}")
            return 1
        for key, pair in text_pairs(document):
            if (name, key) not in skipped:
                entries += [(name, key, language, pair[language]) for language in DICTIONARIES]

    unknown = {language: unknown_words({w for _, _, lang, text in entries if lang == language
                                        for w in words_of(text)}, language) for language in DICTIONARIES}
    faults = 0
    for name, key, language, text in entries:
        for word in dict.fromkeys(words_of(text)):
            if word in unknown[language]:
                print(f"{name}: {key} ({language}): unknown word \"{word}\" in \"{text}\"")
                faults += 1
    print(f"spellcheck: {len(entries)} texts, {faults} unknown words" + (" FAILED" if faults else ""))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
