"""A broken content table or sound recipe, or a table the world's islands cannot be played with,
stops the game before it starts, with one error naming it."""

import json
import os
import shutil

import harness


def remove(tables, name):
    os.remove(os.path.join(tables, name + ".json"))


def replace_text(tables, name, text):
    with open(os.path.join(tables, name + ".json"), "w", encoding="utf-8") as f:
        f.write(text)


def copy_member(tables, name, key, new_key):
    path = os.path.join(tables, name + ".json")
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    table[new_key] = table[key]
    replace_text(tables, name, json.dumps(table))


def edit_table(tables, name, edit):
    path = os.path.join(tables, name + ".json")
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    edit(table)
    replace_text(tables, name, json.dumps(table))


def set_member(tables, name, key, member, value, row=None):
    def edit(table):
        target = table[key] if row is None else table[key]["data"][row]
        assert member in target
        target[member] = value
    edit_table(tables, name, edit)


def break_sound(tables, name, old, new):
    path = os.path.join(os.path.dirname(tables), "sounds", name + ".json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, 1))


class BrokenContent(harness.GameCase):
    # (what is broken, how, words the error line must hold)
    CASES = [
        ("Plants missing", lambda t: remove(t, "Plants"), ["Plants"]),
        ("Levels not an object", lambda t: replace_text(t, "Levels", "[]"), ["Levels"]),
        ("Ads key x1", lambda t: copy_member(t, "Ads", "1", "x1"), ["Ads", '"x1"']),
        ("Plants keys 7 and 07", lambda t: copy_member(t, "Plants", "7", "07"),
         ["Plants", '"07"']),
        ("Plants cut short", lambda t: replace_text(t, "Plants", '{"1": {"name": '), ["Plants"]),
        ("Plants negative price", lambda t: set_member(t, "Plants", "2", "Price", -2650),
         ["Plants", 'key "2": "Price" is -2650, must not be negative']),
        ("Plants row out of order", lambda t: set_member(t, "Plants", "1", "Level", 6, row=5),
         ["Plants", 'key "1": "data"[5] has "Level" 6 after 4', "rows go in level order"]),
        ("Ads negative autotap", lambda t: set_member(t, "Ads", "3", "autotap", -34),
         ["Ads", 'key "3": "autotap" is -34']),
        ("Levels with a player level below 1",
         lambda t: edit_table(t, "Levels", lambda table: table.update({"0": table["1"]})),
         ["Levels", 'key "0": player levels start at 1']),
        ("Levels open an island past the last",
         lambda t: set_member(t, "Levels", "40", "Map_ID_open", 5),
         ["Levels", 'key "40": "Map_ID_open" is 5', "islands run from 0 to 4"]),
        ("Coin recipe with an unknown wave",
         lambda t: break_sound(t, "coin", '"wave": "square"', '"wave": "sqaure"'),
         ["sounds/coin.json", "notes[0].wave", "sqaure"]),
    ]

    def test_each_breakage_is_fatal_and_named(self):
        for broken, breakage, words in self.CASES:
            with self.subTest(broken=broken):
                content = self.folder("content-" + broken.replace(" ", "-"))
                data = self.folder("data-" + broken.replace(" ", "-"))
                shutil.copytree(harness.CONTENT, content)
                breakage(os.path.join(content, "tables"))

                run = self.run_game("--content", content, "--seconds", 4, data=data,
                                    expect_exit=None)
                self.assertNotEqual(run.returncode, 0, run.describe())
                errors = run.error_lines()
                self.assertEqual(len(errors), 1, run.describe())
                for word in words:
                    self.assertIn(word, errors[0])
                self.assertFalse(os.path.exists(self.path(harness.SAVE_NAME, data)))


if __name__ == "__main__":
    harness.main()
