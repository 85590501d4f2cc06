"""The Traditional-Chinese catalogue keeps the rules its translators' notes
(the comment at the top of po/zh_TW.po) give: spaces between Chinese and
Latin letters or digits and nowhere else, full-width punctuation beside
Chinese, one word for each unit and each thing. An access key stands
after its label in half-width brackets, as Windows writes them: 「資料表選項(&T)…」.

Usage: python3 zh_tw_catalogue_style.py po/zh_TW.po
Prints each translation that breaks a rule, and fails if there is one."""
import re
import sys

HAN = "\u3400-\u4dbf\u4e00-\u9fff"
FULL = "，。；：、（）「」！？"
RULES = [
    (re.compile(f"[{HAN}](?=[A-Za-z0-9<]|%[0-9$]*d)"), "no space after a Chinese character before Latin text"),
    (re.compile(f"(?:[A-Za-z0-9>]|%[0-9$]*d)(?=[{HAN}])"), "no space before a Chinese character after Latin text"),
    (re.compile(f"[{HAN}] +(?=[{HAN}])"), "a space between two Chinese characters"),
    (re.compile(f"\\S +(?=[{FULL}])|[{FULL}] +(?=\\S)"), "a space beside full-width punctuation"),
    (re.compile(f"[{HAN}][;,:()?!]|[;,:()?!](?=[{HAN}])"), "half-width punctuation beside Chinese"),
    (re.compile("(?:[0-9]|%[0-9$]*d) 分(?!鐘)"), "minutes are 分鐘"),
    (re.compile("紀錄器|指令稿|區段"), "the catalogue's words are 紀錄儀, 指令碼 and 時間區間"),
]


ACCESS_KEY = re.compile(r"\(&[^)]\)")


def translations(path):
    """(msgid, msgstr) of every message but the header and the obsolete ones."""
    entries, entry, field = [], None, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        match = re.match(r'^(msgid|msgid_plural|msgstr(?:\[\d+\])?) "(.*)"$', line)
        if match:
            field = match.group(1)
            if field == "msgid":
                entry = {}
                entries.append(entry)
            entry[field] = match.group(2)
        elif line.startswith('"') and entry is not None and field:
            entry[field] += line[1:-1]
        else:
            field = None
    for entry in entries:
        if not entry["msgid"]:
            continue
        for key, text in entry.items():
            if key.startswith("msgstr"):
                yield entry["msgid"], text.replace("\\n", "\n").replace('\\"', '"')


def main():
    broken = 0
    for msgid, text in translations(sys.argv[1]):
        # An access key is no punctuation of the sentence.
        text = ACCESS_KEY.sub("", text)
        for pattern, rule in RULES:
            for found in pattern.finditer(text):
                broken += 1
                start = max(0, found.start() - 10)
                print(f"{rule}: ...{text[start:found.end() + 10]!r}... (msgid {msgid[:50]!r})")
    if broken:
        print(f"FAILED: {sys.argv[1]} breaks its translators' rules")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
