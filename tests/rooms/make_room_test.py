#!/usr/bin/env python3
"""The room generator on a small golden description and on broken ones."""
import contextlib
import copy
import importlib.machinery
import importlib.util
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "scripts", "make-room")
TEXTS_TOOL = os.path.join(ROOT, "scripts", "room-texts")
GOLDEN = os.path.join(ROOT, "tests", "fixtures", "room-description")
LANGUAGES = ("en", "ja", "zh-CN", "zh-TW", "ko", "es", "de", "fr", "ru", "it", "pt", "ar")


def run(*args, tool=TOOL):
    """The generator on a fixture, whose texts are English only."""
    extra = ["--english-only"] if tool == TOOL else []
    return subprocess.run([sys.executable, tool, *args, *extra], capture_output=True, text=True)


def make_room_module():
    loader = importlib.machinery.SourceFileLoader("make_room_under_test", TOOL)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def run_requiring_all_languages(*args):
    """make-room with its switch for complete translations turned on: (exit code, stderr)."""
    module = make_room_module()
    module.REQUIRE_ALL_LANGUAGES = True
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        code = module.main(list(args))
    return code, err.getvalue()


class RoomFixture(unittest.TestCase):
    """A copy of the golden description and an output folder holding what the generator keeps."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="make-room-test-")
        self.room = os.path.join(self.tmp, "room")
        self.out = os.path.join(self.tmp, "out")
        shutil.copytree(os.path.join(GOLDEN, "room"), self.room)
        os.makedirs(self.out)
        for rel in ("Data/RoomCameraPos.json", "Locale/terms.json"):
            os.makedirs(os.path.dirname(os.path.join(self.out, rel)), exist_ok=True)
            shutil.copy(os.path.join(GOLDEN, "before", rel), os.path.join(self.out, rel))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def load(self, rel):
        with open(os.path.join(self.out, rel), encoding="utf-8") as f:
            return json.load(f)

    def edit(self, name, change):
        path = os.path.join(self.room, name)
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        change(data)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f)

    def room_files(self):
        files = {}
        for name in sorted(os.listdir(self.room)):
            with open(os.path.join(self.room, name), encoding="utf-8") as f:
                files[name] = f.read()
        return files


class MakeRoomTest(RoomFixture):
    def test_golden_output_and_check(self):
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        for rel in ("Screen/Screen100.json", "Screen/Screen101.json", "Data/RoomCameraPos.json",
                    "Manager/GetItemController.json", "Manager/Room/Doors.json", "Hint/Hint3.json",
                    "Locale/terms.json"):
            with open(os.path.join(GOLDEN, "expected", rel), encoding="utf-8") as f:
                expected = f.read()
            with open(os.path.join(self.out, rel), encoding="utf-8") as f:
                self.assertEqual(f.read(), expected, rel)
        # Both page sets for hint 0 and every order event; nothing else in the folders.
        self.assertEqual(sorted(os.listdir(os.path.join(self.out, "Hint"))),
                         sorted(f"Hint{n}.json" for n in range(0, 39)))
        self.assertEqual(len(os.listdir(os.path.join(self.out, "Answer"))), 39)
        # A second run writes the same bytes, and --check agrees.
        self.assertEqual(run("--room", self.room, "--out", self.out).returncode, 0)
        self.assertEqual(run("--check", "--room", self.room, "--out", self.out).returncode, 0)

    def test_check_names_changed_missing_and_stale_files(self):
        self.assertEqual(run("--room", self.room, "--out", self.out).returncode, 0)
        with open(os.path.join(self.out, "Screen/Screen100.json"), "a", encoding="utf-8") as f:
            f.write(" ")
        os.remove(os.path.join(self.out, "Hint/Hint4.json"))
        with open(os.path.join(self.out, "Screen/Screen999.json"), "w", encoding="utf-8") as f:
            f.write("{}")
        r = run("--check", "--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 1)
        for rel in ("Screen/Screen100.json", "Hint/Hint4.json", "Screen/Screen999.json"):
            self.assertIn(rel, r.stderr)
        self.assertNotIn("Screen/Screen101.json", r.stderr)
        # Writing again mends all three.
        self.assertEqual(run("--room", self.room, "--out", self.out).returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(self.out, "Screen/Screen999.json")))
        self.assertEqual(run("--check", "--room", self.room, "--out", self.out).returncode, 0)

    def test_broken_descriptions_are_refused_and_nothing_is_written(self):
        cases = [
            ("zone-a.json", lambda d: d["screens"][0].update(colour=1), "unknown screen field(s) colour"),
            ("zone-a.json", lambda d: d["screens"][0].pop("no"), "lacks 'no'"),
            ("zone-a.json", lambda d: d["screens"][0].update(left="101"), "'left' expects int"),
            ("zone-a.json", lambda d: d["screens"][0]["targets"][0].update(to=555), "names screen 555"),
            ("zone-a.json", lambda d: d["screens"][0]["targets"][1].pop("event"), "needs 'item' and 'event'"),
            ("zone-a.json", lambda d: d["screens"][0]["targets"][0].update(kind="jump"), "unknown target kind 'jump'"),
            ("zone-a.json", lambda d: d["screens"][0]["targets"][0].update(over="Nowhere"), "no described object 'Nowhere'"),
            ("zone-a.json", lambda d: d["screens"][1].pop("back"), "locked exactly when"),
            ("zone-a.json", lambda d: d["objects"][0].update(shape="cone"), "unknown shape 'cone'"),
            ("zone-a.json", lambda d: d["objects"][0].update(shape="sphere", picture="Sign"), "a picture is laid on a quad"),
            ("zone-a.json", lambda d: d["screens"].append(copy.deepcopy(d["screens"][1])), "described twice"),
            ("steps.json", lambda d: d["steps"].pop(), "37 steps"),
            ("steps.json", lambda d: d["steps"][4].update(events=[6]) or d["steps"][5].update(events=[5]),
             "after skip 4 the hint is 5, but step 5 starts with 6"),
            ("steps.json", lambda d: d["steps"][9].update(gain=[7]), "item 7, which the room does not have"),
            ("hints.json", lambda d: d["sets"].pop(), "no pages for 38"),
            ("hints.json", lambda d: d["sets"][1].__setitem__(1, 777), "screen 777, which has no camera row"),
            ("events.json", lambda d: d["hintOrder"].append(99), "99 is not one of the room's events"),
            ("hints.json", lambda d: d["sets"][1].append({"colour": 1}), "the fifth field holds only"),
            ("hints.json", lambda d: d["sets"][1].__setitem__(3, ["a", "b"]) or d["sets"][1].append({"answerScreens": [100]}),
             "answerScreens names 1 camera rows for 2 pages"),
            ("hints.json", lambda d: d["sets"][1][2].__setitem__(0, {"en": "Hint.", "jp": "ヒント"}),
             "hint 1 page 1: unknown language code(s) jp"),
            ("hints.json", lambda d: d["sets"][1].__setitem__(3, {"ja": "答え"}), "answer 1 page 1: a text needs its English"),
            ("zone-a.json", lambda d: d["screens"][1]["texts"][0].update(text={"en": 12}), "a text is a string or an object"),
        ]
        for name, change, message in cases:
            with self.subTest(message):
                self.setUp()
                self.edit(name, change)
                r = run("--room", self.room, "--out", self.out)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn("ERROR", r.stderr)
                self.assertIn(message, r.stderr)
                self.assertEqual(sorted(os.listdir(self.out)), ["Data", "Locale"])
                self.tearDown()
        self.setUp()

    def test_a_zone_is_described_in_one_file(self):
        # A second file naming zone A is refused: a zone is one place, read in one file.
        part = {"zone": "A", "objects": [{"name": "Extra", "at": [1, 0, 0]}]}
        with open(os.path.join(self.room, "zone-a-more.json"), "w", encoding="utf-8") as f:
            json.dump(part, f)
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 2)
        self.assertIn("zone A is already described in", r.stderr)

    def test_a_room_specific_set_with_pages_of_its_own(self):
        # The fifth field names the set's component and each answer page's camera row; the
        # set is written in full, so the base component is not left beside the subclass.
        def special(d):
            d["sets"][3][3] = ["First", "Second"]
            d["sets"][3].append({"answerType": "ZelAnswer72", "answerScreens": [100, 101]})
        self.edit("hints.json", special)
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(self.room, "hints.json"), encoding="utf-8") as f:
            ev = json.load(f)["sets"][3][0]
        answer = self.load(f"Answer/Answer{ev}.json")
        self.assertNotIn("template", answer)
        types = [c["type"] for c in answer["components"]]
        self.assertIn("ZelAnswer72", types)
        self.assertNotIn("AnswerBase", types)
        self.assertEqual(answer["components"][types.index("ZelAnswer72")]["settings"]["m_ScreenNo"], [100, 101])
        names = [c["name"] for c in answer["children"]]
        self.assertIn("HintCloseButton", names)
        self.assertEqual([n for n in names if n.startswith("Page")], ["Page1", "Page2"])
        self.assertEqual(self.load(f"Hint/Hint{ev}.json")["template"], "Share/Room/HintSet")

    def test_a_set_that_poses_a_gimmick_while_it_shows(self):
        self.edit("hints.json", lambda d: d["sets"][3].append({"answerSettings": {
            "m_OnStartSendMessagePath": True, "m_StartSendPath": "ShikakeObj/ShikakeTest",
            "m_StartSendPathMessage": "StartHint"}}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        ev = json.load(open(os.path.join(self.room, "hints.json")))["sets"][3][0]
        settings = self.load(f"Answer/Answer{ev}.json")["components"][0]["settings"]
        self.assertEqual((settings["m_StartSendPath"], settings["m_StartSendPathMessage"]),
                         ("ShikakeObj/ShikakeTest", "StartHint"))
        self.assertIn("m_ScreenNo", settings)
        self.assertNotIn("m_StartSendPath", json.dumps(self.load(f"Hint/Hint{ev}.json")))

    def test_pages_that_pose_a_gimmick_each_and_a_malformed_list(self):
        def poses(d, pages):
            d["sets"][3][3] = ["First", "Second"]
            d["sets"][3].append({"answerPoses": {"pages": pages}})
        self.edit("hints.json", lambda d: poses(d, [[], [["ShikakeObj/ShikakeTest", "PoseForHint"]]]))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        ev = json.load(open(os.path.join(self.room, "hints.json")))["sets"][3][0]
        pages = [c for c in self.load(f"Answer/Answer{ev}.json")["children"] if c.get("name", "").startswith("Page")]
        self.assertNotIn("components", pages[0])
        self.assertEqual(pages[1]["components"][0]["settings"],
                         {"m_OnSendPass1": True, "m_SendPass1": "ShikakeObj/ShikakeTest", "m_SendMessagePass1": "PoseForHint"})
        self.edit("hints.json", lambda d: d["sets"][3][4]["answerPoses"].__setitem__("pages", [[["ShikakeObj/ShikakeTest"]]]))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 2)
        self.assertIn("a pose message is [path, message]", r.stderr)

    def test_unit_enum_by_name_and_a_bad_name(self):
        def add_unit(d, hoko):
            d["screens"][1]["unit"] = {"type": "UnitShikakeButtonOshi5", "settings": {"m_Kaito": [1, 2], "OsuHoko": hoko},
                                       "buttons": [{"at": [0, 0], "label": "1"}]}
        self.edit("zone-a.json", lambda d: add_unit(d, "up"))
        self.assertEqual(run("--room", self.room, "--out", self.out).returncode, 0)
        unit = self.load("Screen/Screen101.json")["children"][0]
        self.assertEqual(unit["components"][-1]["settings"]["OsuHoko"], 4)
        self.assertEqual([c["name"] for c in unit["children"][1]["children"]], ["checkImage1", "checkImage2"])
        # Digit wheels show texts, not pictures; a unit may go without guide dots; the
        # screen may send a tagged object a message when the camera arrives.
        def add_wheels(d):
            add_unit(d, "up")
            d["screens"][1]["unit"].update(guideDots=False, display={
                "group": "GrpTextObj", "child": "Text", "count": 2, "text": "0", "at": [-50, 100], "step": [100, 0]})
            d["screens"][1]["arrivalSend"] = {"tag": "Hiraki1", "message": "OpenHiraki"}
        self.edit("zone-a.json", add_wheels)
        self.assertEqual(run("--room", self.room, "--out", self.out).returncode, 0)
        screen = self.load("Screen/Screen101.json")
        unit = screen["children"][0]
        self.assertEqual(unit["children"][1]["children"], [])
        texts = unit["children"][2]["children"]
        self.assertEqual([(t["name"], t["components"][1]["type"]) for t in texts], [("Text1", "Text"), ("Text2", "Text")])
        settings = screen["components"][0]["settings"]
        self.assertEqual((settings["m_OnMoveEndSendTag"], settings["m_OnMoveEndSendMessage"]), ("Hiraki1", "OpenHiraki"))
        self.edit("zone-a.json", lambda d: add_unit(d, "sideways"))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 2)
        self.assertIn("OsuHoko 'sideways'", r.stderr)

    def test_a_close_up_drawn_like_a_unit(self):
        # A gimmick's close-up: buttons without the OK button, one with a handler of its
        # own, a transparent one over a room part, and the pictures that show the input;
        # its screen tells a tagged object on arrival.
        self.edit("zone-a.json", lambda d: d["screens"][1].update(arrivalSend={"tag": "Hiraki3", "message": "OpenHiraki"}, unit={
            "type": "ZelShikakeTestScreen", "okButton": False,
            "buttons": [{"at": [0, 0], "alpha": 0}, {"at": [100, 0], "op": "OnBallButton"}],
            "display": {"group": "GrpZukei", "count": 2, "at": [-70, 200], "sprite": "HintRightArrow"}}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        unit = self.load("Screen/Screen101.json")["children"][0]
        buttons = unit["children"][0]["children"]
        self.assertEqual([b["name"] for b in buttons], ["Button1", "Button2"])
        self.assertEqual([b["components"][-1]["settings"]["m_OnClick"][0]["op"] for b in buttons],
                         ["OnButton1", "OnBallButton"])
        self.assertEqual(buttons[0]["components"][0]["settings"]["m_Color"], [0.8, 0.8, 0.8, 0])
        screen = self.load("Screen/Screen101.json")["components"][0]["settings"]
        self.assertEqual((screen["m_OnMoveEndSendMessageObj"], screen["m_OnMoveEndSendTag"], screen["m_OnMoveEndSendMessage"]),
                         (True, "Hiraki3", "OpenHiraki"))
        display = unit["children"][2]
        self.assertEqual((display["name"], [(i["name"], i["position"]) for i in display["children"]]),
                         ("GrpZukei", [("Image1", [-70, 200, 0]), ("Image2", [70, 200, 0])]))
    def test_a_close_up_with_components_and_texts_of_its_own(self):
        # A knock door: a sound source beside its component; a letter wheel's letters as texts.
        self.edit("zone-a.json", lambda d: d["screens"][1].update(arrivalSend={"tag": "Hiraki3", "message": "OpenHiraki"}, unit={
            "type": "ZelShikakeTestScreen", "okButton": False, "components": [{"type": "AudioSource"}],
            "buttons": [{"at": [0, 0], "op": "OnDoorButton"}],
            "display": {"group": "GrpTextObj", "child": "Text", "count": 2, "text": "A"}}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        unit = self.load("Screen/Screen101.json")["children"][0]
        self.assertEqual([c["type"] for c in unit["components"]][-2:], ["AudioSource", "ZelShikakeTestScreen"])
        texts = unit["children"][2]["children"]
        self.assertEqual([t["components"][1]["settings"]["m_Text"] for t in texts], ["A", "A"])

    def test_a_screen_that_sends_to_a_tag_on_arrival(self):
        self.edit("zone-a.json", lambda d: d["screens"][1].update(
            arrivalSend={"tag": "Hikidashi1", "message": "OpenHikidashi"}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = self.load("Screen/Screen101.json")["components"][0]["settings"]
        self.assertEqual((rows["m_OnMoveEndSendMessageObj"], rows["m_OnMoveEndSendTag"], rows["m_OnMoveEndSendMessage"]),
                         (True, "Hikidashi1", "OpenHikidashi"))
        self.edit("zone-a.json", lambda d: d["screens"][1].update(arrivalSend={"tag": "Hikidashi1"}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 2)
        self.assertIn("lacks 'message'", r.stderr)

    def test_a_clue_picture_is_laid_over_the_view_and_takes_no_tap(self):
        self.edit("zone-a.json", lambda d: d["screens"][0].update(pictures=[{"sprite": "ClueRocket", "at": [0, 120]}]))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        screen = self.load("Screen/Screen100.json")
        taps = next(c for c in screen["children"] if c.get("template") == "Share/Room/TapCanvas")["children"]
        picture = taps[0]
        self.assertEqual((picture["template"], picture["position"]), ("Share/Room/CluePicture", [0, 120, 0]))
        self.assertIn({"type": "Image", "settings": {"m_Sprite": "ClueRocket"}}, picture["components"])
        shared = self.load("Share/Room/CluePicture.json")
        self.assertIn({"type": "Image", "settings": {"m_RaycastTarget": False}}, shared["components"])

    def test_a_set_that_poses_a_gimmick(self):
        poses = {"start": ["ShikakeObj/ShikakeBox", "BackUpForHint"], "end": ["ShikakeObj/ShikakeBox", "ModosuForHint"],
                 "pages": [[["ShikakeObj/ShikakeBox", "SetSeikaiForHint"]]]}
        self.edit("hints.json", lambda d: d["sets"][2].append({"answerPoses": poses}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        answer = self.load("Answer/Answer2.json")
        rows = answer["components"][0]["settings"]
        self.assertEqual((rows["m_StartSendPath"], rows["m_StartSendPathMessage"], rows["m_EndSendPathMessage"]),
                         ("ShikakeObj/ShikakeBox", "BackUpForHint", "ModosuForHint"))
        page = answer["children"][0]["components"][0]["settings"]
        self.assertEqual((page["m_OnSendPass1"], page["m_SendMessagePass1"]), (True, "SetSeikaiForHint"))
        self.assertNotIn("m_OnStartSendMessagePath", json.dumps(self.load("Hint/Hint2.json")))
        poses["pages"] = [[], [["ShikakeObj/ShikakeBox", "X"]]]  # the answer has one page
        self.edit("hints.json", lambda d: d["sets"][2].__setitem__(4, {"answerPoses": poses}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 2)
        self.assertIn("poses for 2 pages, the set has 1", r.stderr)


class RoomTextsTest(RoomFixture):
    """Room texts in several languages: the generator's terms, its switch for complete
    translations, and the translators' export and import."""

    def test_languages_beside_each_other_become_one_term_each(self):
        self.edit("zone-a.json", lambda d: d["screens"][1]["texts"][0].update(text={"ja": "コード 12", "en": "CODE 12"}))
        self.edit("hints.json", lambda d: d["sets"][0].__setitem__(3, {"en": "Nothing left.", "de": "Nichts mehr.", "fr": ""}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        terms = self.load("Locale/terms.json")["terms"]
        # In the languages' order, an empty translation left out (the game shows English there).
        self.assertEqual(list(terms["Room/Screen101_1"].items()), [("en", "CODE 12"), ("ja", "コード 12")])
        self.assertEqual(terms["Answer/Answer0_1"], {"en": "Nothing left.", "de": "Nichts mehr."})
        self.assertEqual(terms["Hint/Hint1_1"], {"en": "Hint 1."})
        self.assertEqual(terms["TitleStartButton"], {"en": "START", "ja": "はじめから"})  # not a room term: kept

    def test_the_switch_names_every_term_missing_a_language(self):
        self.assertEqual(run("--room", self.room, "--out", self.out).returncode, 0)
        # Off, English alone passes; on, every room term is named with what it lacks.
        self.assertEqual(run("--check", "--room", self.room, "--out", self.out).returncode, 0)
        code, err = run_requiring_all_languages("--check", "--room", self.room, "--out", self.out)
        self.assertEqual(code, 2)
        self.assertIn("Room/Screen101_1: " + ", ".join(LANGUAGES[1:]), err)
        self.assertIn("Hint/Hint38_1:", err)
        self.assertIn("Answer/Answer0_1:", err)

        def full(text):
            return {lang: f"{text} ({lang})" for lang in LANGUAGES}

        def translate_hints(d):
            for row in d["sets"]:
                row[2] = [full(t) for t in row[2]]
                row[3] = full(row[3])
        self.edit("hints.json", translate_hints)
        self.edit("zone-a.json", lambda d: d["screens"][1]["texts"][0].update(text=full("CODE 12")))
        self.assertEqual(run_requiring_all_languages("--room", self.room, "--out", self.out)[0], 0)
        self.assertEqual(run_requiring_all_languages("--check", "--room", self.room, "--out", self.out)[0], 0)
        # One language emptied in one page is named alone.
        self.edit("hints.json", lambda d: d["sets"][5][2][0].update(ko=""))
        code, err = run_requiring_all_languages("--check", "--room", self.room, "--out", self.out)
        self.assertEqual(code, 2)
        self.assertIn("1 room term(s)", err)
        self.assertIn("Hint/Hint5_1: ko", err)

    def test_export_and_import_of_one_language(self):
        exported = os.path.join(self.tmp, "en.json")
        r = run("--room", self.room, "export", exported, tool=TEXTS_TOOL)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(exported, encoding="utf-8") as f:
            english = json.load(f)
        self.assertEqual((english["Room/Screen101_1"], english["Hint/Hint0_1"], english["Answer/Answer3_1"]),
                         ("CODE 12", "Done.", "Answer 3."))
        self.assertEqual(len(english), 1 + 2 * 39)

        def write(name, data):
            path = os.path.join(self.tmp, name)
            with open(path, "w", encoding="utf-8") as f:
                json.dump(data, f, ensure_ascii=False)
            return path

        hints_before = self.room_files()["hints.json"]
        # Two files of one language; the second row's lines are left as they were written.
        r = run("--room", self.room, "import", "ja", write("a.json", {"Room/Screen101_1": "コード\u00a012"}),
                write("b.json", {"Hint/Hint0_1": "完了。", "Answer/Answer0_1": "もう何もない。"}), tool=TEXTS_TOOL)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Hint/Hint1_1", r.stderr)          # reported: no ja text yet
        self.assertNotIn("Hint/Hint0_1", r.stderr)
        hints_after = self.room_files()["hints.json"]
        self.assertEqual(hints_after.split("[1, 101,", 1)[1], hints_before.split("[1, 101,", 1)[1])
        row = json.loads(hints_after)["sets"][0]
        self.assertEqual((row[2], row[3]), ([{"en": "Done.", "ja": "完了。"}], {"en": "Nothing left.", "ja": "もう何もない。"}))
        r = run("--room", self.room, "--out", self.out)
        self.assertEqual(r.returncode, 0, r.stderr)
        # An invisible character (here a no-break space) is written as an escape, and works as itself.
        self.assertIn('"ja": "コード\\u00a012"', self.room_files()["zone-a.json"])
        self.assertEqual(self.load("Locale/terms.json")["terms"]["Room/Screen101_1"], {"en": "CODE 12", "ja": "コード\u00a012"})
        # A second language joins the first; importing the same file again changes nothing.
        self.assertEqual(run("--room", self.room, "import", "ar", write("c.json", {"Hint/Hint0_1": "تم."}),
                             tool=TEXTS_TOOL).returncode, 0)
        once = self.room_files()["hints.json"]
        self.assertEqual(json.loads(once)["sets"][0][2], [{"en": "Done.", "ja": "完了。", "ar": "تم."}])
        run("--room", self.room, "import", "ar", os.path.join(self.tmp, "c.json"), tool=TEXTS_TOOL)
        self.assertEqual(self.room_files()["hints.json"], once)

    def test_import_refuses_what_it_cannot_place_and_writes_nothing(self):
        before = self.room_files()
        cases = [
            ("ja", {"Hint/Hint0_1": "完了。", "Hint/Hint99_1": "?"}, "Hint/Hint99_1: not a room text"),
            ("ja", {"Hint/Hint0_1": ""}, "Hint/Hint0_1: the text is empty"),
            ("en", {"Hint/Hint0_1": "Done!"}, "'en' is not one of the languages"),
            ("xx", {"Hint/Hint0_1": "?"}, "'xx' is not one of the languages"),
        ]
        for lang, data, message in cases:
            with self.subTest(message):
                path = os.path.join(self.tmp, "t.json")
                with open(path, "w", encoding="utf-8") as f:
                    json.dump(data, f, ensure_ascii=False)
                r = run("--room", self.room, "import", lang, path, tool=TEXTS_TOOL)
                self.assertEqual(r.returncode, 2)
                self.assertIn(message, r.stderr)
                self.assertEqual(self.room_files(), before)


if __name__ == "__main__":
    unittest.main()
