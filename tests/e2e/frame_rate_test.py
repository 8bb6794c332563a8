"""A touch means the same at any frame rate: a phone that draws 60, 10, 4 or 2 frames a second
(a cheap or busy phone, or one that hitches) still turns a tap on a plant, on an empty tile and
on a button into what it does at 60, a held press into a pick-up, and a press released between
the tap's and the hold's times into nothing."""

import json

import harness
from core_loop_test import prepared_save

FRAME_RATES = (60, 10, 4, 2)

# (what, script after the game has started, what the end dump must show)
TOUCHES = [
    ("a tap on a plant opens its upgrade screen", "tap_plant 0",
     lambda end: end["menu"] == "PlantUpgrading"),
    ("a tap on an empty tile opens the shop", "tap_ground 0 -6 -6",
     lambda end: end["menu"] == "shopMenu"),
    ("a tap on a button opens its menu", "tap SettingClicked",
     lambda end: end["menu"] == "settingMenu"),
    ("a held press picks the plant up and carries it", "move_plant 0 1 0 0",
     lambda end: end["plants"][0]["map"] == 1),
    ("a press between a tap and a hold does nothing", "hold_plant 0 0.3",
     lambda end: end["menu"] == "mainMenu" and end["plants"][0]["map"] == 0),
]


class FrameRate(harness.GameCase):
    def test_every_touch_means_the_same_at_every_frame_rate(self):
        save = prepared_save(level=5, unlock_map=1, plants=[(1, 0, 0, 0, 0)])
        script = self.folder("script.txt")
        dump = self.folder("end.json")
        for what, touch, shows in TOUCHES:
            for fps in FRAME_RATES:
                with self.subTest(what, fps=fps):
                    self.write_bytes(harness.SAVE_NAME, save)
                    with open(script, "w", encoding="utf-8") as f:
                        f.write("frames 5\n%s\nwait 2\n" % touch)
                    self.run_game("--fps", fps, "--script", script, "--dump", dump)
                    with open(dump, encoding="utf-8") as f:
                        end = json.load(f)
                    self.assertTrue(shows(end), "menu %s, plants %s" % (end["menu"], end["plants"]))


if __name__ == "__main__":
    harness.main()
