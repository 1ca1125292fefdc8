#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_generator: inputs in the byte format that Generator_fuzz.cpp reads
(a text is a length byte below 24 and that many UTF-8 bytes; a list is a count byte below 5 and its
items; a column is a name, a type byte, a size byte and a not-null flag; a value a text, a type
byte and a NULL flag), so that the fuzzer starts from realistic calls of every builder.

    python3 fuzz/seeds/generator_seeds.py fuzz/corpus/generator
"""
import os
import sys


def text(s):
    b = s.encode("utf-8")[:23]
    return bytes([len(b)]) + b


def texts(items):
    return bytes([len(items)]) + b"".join(text(t) for t in items)


def columns(items):
    out = bytes([len(items)])
    for name, ctype, size, not_null in items:
        out += text(name) + bytes([ctype, size, 1 if not_null else 0])
    return out


def values(items):
    out = bytes([len(items)])
    for value, vtype, is_null in items:
        out += text(value) + bytes([vtype, 1 if is_null else 0])
    return out


def seed(table, cols, names, lock, max_rows, join, ctype, where="ID = :1", extra=""):
    return b"".join([
        # GetSelect
        text(", ".join(names)), text(table), text(where), bytes([lock]), text(names[0]), text(extra),
        text(""), bytes([len(names) & 1]), bytes([max_rows]),
        # GetCase
        text("C"), text(names[0]), texts(["1", "2"]), texts(["'one'", "'two'"]), text("'other'"),
        # GetInsert, GetUpdate
        text(", ".join(names)), text(table), values([("1", 4, False), ("it''s", 1, False), ("", 6, True)]),
        texts(names), text(table), values([("2.5", 7, False), ("x", 2, False)]), text(where),
        # parameterized insert, update, delete
        columns(cols), text(table), columns(cols), text(table), columns(cols[:1]), text(table), columns(cols[:1]),
        # create table, temporary table, index
        text(table), columns(cols), text(table + "_TMP"), columns(cols),
        text(table), texts(names), text(table + "_IX"), bytes([1]),
        # join, column type name
        bytes([join]), text(table), text("OTHER"), text(names[0]), text("ID"), bytes([ctype, 40]),
        # delete; add, drop, lock; single-column index; union, expressions, placeholder
        text(table), text(where),
        text(table), columns(cols), columns(cols[-1:]), text(names[-1]),
        text(table), text(names[0]), text(table + "_UX"), bytes([0]),
        bytes([1]), text("SUBSTR(S, 1, 3)"), bytes([1, 3]), text("7"), bytes([ctype]),
    ])


SEEDS = {
    "every_type": seed("ORDERS", [("ID", 4, 0, True), ("NAME", 1, 40, False), ("WIDE", 2, 20, False),
                                  ("NARROW", 3, 10, False), ("CODE", 5, 32, True), ("ADDED", 6, 0, False)],
                       ["ID", "NAME", "WIDE", "NARROW", "CODE", "ADDED"], 0, 0, 1, 4),
    "lobs_and_limit": seed("DOCS", [("ID", 4, 0, True), ("AMOUNT", 7, 0, False), ("DATA", 8, 0, False),
                                    ("BODY", 9, 0, False)], ["ID", "AMOUNT", "DATA", "BODY"], 1, 1, 1, 8),
    "bad_types_and_modes": seed("T", [("A", 0, 0, False), ("B", 10, 255, True), ("", 11, 1, False)],
                                ["A", "B"], 3, 2, 2, 0, where="", extra="A"),
    "for_update": seed("LOCKED", [("ID", 4, 0, True), ("S", 1, 0, False)], ["ID", "S"], 2, 2, 1, 9),
    "unicode_names": seed("TÄBLE_€", [("ÄÖÜ", 2, 5, False), ("日本", 1, 3, True)], ["ÄÖÜ", "日本"], 0, 1, 1, 2,
                          where="\"ÄÖÜ\" = 'ß'"),
    "empty_everything": bytes(64),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/generator"
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
