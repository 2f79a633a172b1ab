#!/usr/bin/env python3
"""Checks quillarc.exe, the Windows console program, under Wine.

    command_line_checks.py <quillarc.exe> <helpers folder> <work folder>

Run by run-command-line-under-wine.sh, which builds the program and the helpers and sets Wine up
(WINEPREFIX, HOME, no display). Prints one line per check and closes with "N passed, N failed";
the exit status is 1 when a check failed.
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

# Only the digit 7, six of them: every password of these settings is known in advance.
SEVENS_SETTINGS = (
    "[general]\r\ndigits=7\r\n[password]\r\nlength=6\r\nuse_letters_uppercase=0\r\n"
    "use_letters_lowercase=0\r\nuse_digits=1\r\nuse_specialcharacters=0\r\n"
)
# Names that no ANSI code page holds at once: they reach the program only through wmain's UTF-16.
SETTINGS_FILE = "Пароли ü.qks"
WORD_LIST_FILE = "Wörter 単語.txt"
# An access violation's status, 0xC0000005, as the low byte that Wine passes to Unix.
ACCESS_VIOLATION_STATUS = 0x05

passed = 0
failed = 0


def check(ok, what, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
    line = ("PASS: " if ok else "FAIL: ") + what
    if not ok and detail:
        line += " (" + detail + ")"
    print(line, flush=True)
    return ok


class Result:
    def __init__(self, completed):
        self.status = completed.returncode
        self.out = completed.stdout
        self.err = completed.stderr

    def describe(self):
        return f"status {self.status}, out {self.out[:300]!r}, err {self.err[:300]!r}"


def environment(extra):
    # The language of the texts comes from the checks alone, whatever the caller's shell has.
    # A UTF-8 locale lets Wine pass the non-ASCII names on and read them on the disk.
    env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env["LANG"] = "C.UTF-8"
    env.update(extra)
    return env


def run(command, cwd, extra_environment=None):
    completed = subprocess.run(
        command,
        cwd=cwd,
        env=environment(extra_environment or {}),
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=120,
    )
    return Result(completed)


def windows_path(path):
    """A Unix path as cmd.exe names it, through Wine's drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


def lines_of(out):
    """The lines of a text whose every line ends in LF; None when it does not end so."""
    if out and not out.endswith(b"\n"):
        return None
    return out.split(b"\n")[:-1]


def single_line(err):
    return err.endswith(b"\n") and err.count(b"\n") == 1


def check_program_file(program, helpers, work, version):
    objdump = shutil.which("x86_64-w64-mingw32-objdump") or shutil.which("objdump")
    headers = subprocess.run([objdump, "-p", str(program)], capture_output=True, text=True).stdout
    check(
        re.search(r"^Subsystem\s+00000003\s+\(Windows CUI\)$", headers, re.MULTILINE) is not None,
        "quillarc.exe is a console-subsystem program",
        next((line for line in headers.splitlines() if line.startswith("Subsystem")), "no Subsystem line"),
    )
    listing = run(["wine", str(helpers / "program_file_check.exe"), "resources", str(program)], work)
    values = dict(line.split("=", 1) for line in listing.out.decode("utf-8").splitlines() if "=" in line)
    expected = {
        # The file association's DefaultIcon "<program>,0" finds an icon, from the first group,
        # which holds every size that resources/icons has.
        "icon-group": "#1",
        "icon-sizes": "16,24,32,48,64,128,256",
        "fixed-file-version": version + ".0",
        "file-type": "application",
        "FileVersion": version,
        "ProductVersion": version,
        "CompanyName": "Tevrano",
        "ProductName": "Quillarc",
        "OriginalFilename": "quillarc.exe",
    }
    for name, value in expected.items():
        check(values.get(name) == value, f"resources: {name} is {value}", f"got {values.get(name)!r}")
    check(int(values.get("icons", "0")) >= 1 and "icon-0" in values, "resources: icon 0 can be extracted",
          listing.describe())


def check_early_actions(quillarc, work):
    version = run(quillarc + ["--version"], work)
    match = re.fullmatch(rb"Quillarc (\d+\.\d+\.\d+)\n", version.out)
    check(version.status == 0 and match is not None and version.err == b"", "--version prints the version",
          version.describe())
    cases = [
        # name, environment, first words of the usage
        ("--help prints the usage", {}, "Usage: quillarc"),
        ("LANGUAGE=de --help prints the German usage", {"LANGUAGE": "de"}, "Aufruf: quillarc"),
        # Redirected, the text is the UTF-8 of the Linux program, byte for byte.
        ("LANGUAGE=ru --help prints the Russian usage as UTF-8", {"LANGUAGE": "ru"}, "Вызов: quillarc"),
    ]
    for name, extra, start in cases:
        result = run(quillarc + ["--help"], work, extra)
        try:
            text = result.out.decode("utf-8")
        except UnicodeDecodeError:
            text = ""
        check(
            result.status == 0 and text.startswith(start) and b"\r" not in result.out and
            lines_of(result.out) is not None and result.err == b"",
            name,
            result.describe(),
        )
    # Without the language variables in the Windows environment, the program takes the user's
    # display language, which Wine derives from the Unix locale: that needs the German locale
    # installed on this machine (locale -a).
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    # cmd.exe is what takes the variables away; the arguments reach it without quotes, so the
    # program's path must not hold a blank.
    if " " in quillarc[1]:
        print("SKIP: the display language (a blank in the program's path)", flush=True)
    elif any(name.lower().replace("-", "") == "de_de.utf8" for name in locales):
        shown = run(["wine", "cmd", "/c", "set LANG=&& set LANGUAGE=&& " + windows_path(quillarc[1]) + " --help"],
                    work, {"LANG": "de_DE.UTF-8"})
        check(shown.status == 0 and shown.out.decode("utf-8", "replace").startswith("Aufruf: quillarc"),
              "without language variables --help follows the display language", shown.describe())
    else:
        print("SKIP: the display language (no de_DE.UTF-8 locale on this machine)", flush=True)
    rules = run(quillarc + ["--rules", "163.com"], work)
    check(rules.status == 0 and rules.out == b"minlength: 6; maxlength: 16;\n", "--rules prints a site's rules",
          rules.describe())
    return match.group(1).decode() if match else "unknown"


def check_batch_runs(quillarc, work):
    word = rb"(alpha|beta|gamma)"

    def lines_all(pattern, count):
        def test(result):
            lines = lines_of(result.out)
            return lines is not None and len(lines) == count and all(re.fullmatch(pattern, l) for l in lines)
        return test

    def json_lines(result):
        lines = lines_of(result.out)
        if lines is None or len(lines) != 3:
            return False
        objects = [json.loads(line) for line in lines]
        return all(len(o["password"]) == 16 and o["settings"]["kind"] == "password" and o["exact"]
                   for o in objects)

    def nul_ended(count, length):
        def test(result):
            parts = result.out.split(b"\0")
            return (len(parts) == count + 1 and parts[-1] == b"" and b"\n" not in result.out and
                    all(len(p) == length for p in parts[:-1]))
        return test

    cases = [
        # name, arguments, test of the result (status 0 and no message for all of them)
        ("-batch count=3 length=20 prints 3 lines of 20 characters", ["-batch", "count=3", "length=20"],
         lines_all(rb"[^\r\n]{20}", 3)),
        ("format=json prints objects that parse", ["-batch", "count=3", "length=16", "format=json"], json_lines),
        ("-0 prints NUL-ended passwords", ["-batch", "count=4", "length=12", "-0"], nul_ended(4, 12)),
        ("format=nul prints NUL-ended passwords", ["-batch", "count=2", "length=9", "format=nul"],
         nul_ended(2, 9)),
        (f"a settings file named {SETTINGS_FILE} gives its passwords", ["-batch", SETTINGS_FILE, "count=2"],
         lambda result: result.out == b"777777\n777777\n"),
        (f"--entropy of {SETTINGS_FILE}", ["--entropy", SETTINGS_FILE], lambda result: result.out == b"0.00\n"),
        (f"wordlist={WORD_LIST_FILE} gives passphrases of its words",
         ["-batch", "wordlist=" + WORD_LIST_FILE, "words=4", "count=5"], lines_all(rb"(%s-){3}%s" % (word, word), 5)),
    ]
    for name, arguments, test in cases:
        result = run(quillarc + arguments, work)
        check(result.status == 0 and result.err == b"" and test(result), name, result.describe())


def check_refusals(quillarc, work):
    cases = [
        # name, arguments, status, part of the one-line message
        ("an unknown batch option", ["-batch", "count=3", "bogus=1"], 2, "unknown option"),
        ("a count that is no number", ["-batch", "count=x"], 2, "count must be a whole number"),
        ("a missing settings file", ["-batch", "missing.qks", "count=1"], 2, "cannot read the settings file"),
        ("an unknown option of a window start", ["--bogus"], 2, "unknown option"),
        ("a batch option without -batch", ["count=5"], 2, "need -batch or --entropy"),
        # There is no DISPLAY on Windows: the window start is refused only for the missing program.
        ("a window start without the window program", [], 1, "the window program is not installed"),
        ("a settings file without the window program", [SETTINGS_FILE], 1, "the window program is not installed"),
    ]
    for name, arguments, status, message in cases:
        result = run(quillarc + arguments, work)
        check(
            result.status == status and result.out == b"" and single_line(result.err) and
            result.err.startswith(b"quillarc: ") and message.encode() in result.err,
            f"{name} ends with status {status} and one line",
            result.describe(),
        )


def check_window_start(program, helpers, work):
    # quillarc.exe beside a stand-in for the window program, in a folder with a blank and a
    # non-ASCII letter in its name.
    folder = work / "Programme ä"
    folder.mkdir(exist_ok=True)
    shutil.copy2(program, folder / "quillarc.exe")
    shutil.copy2(helpers / "window_stand_in.exe", folder / "quillarc-window.exe")
    record = work / "window-arguments"
    record_name = subprocess.run(["winepath", "-w", str(record)], capture_output=True, text=True,
                                 env=environment({})).stdout.strip()
    # The prefix's first start of a GUI-subsystem program, outside the checks: on a CI machine
    # of two cores Wine once ended that first start with status 1 before the program ran.
    run(["wine", str(folder / "quillarc-window.exe")], work,
        {"QUILLARC_STAND_IN_RECORD": record_name + ".warm-up", "QUILLARC_STAND_IN_STATUS": "0"})
    cases = [
        # The arguments as the window program must get them back, and the status it ends with.
        ([], 0),
        ([SETTINGS_FILE, "-hide"], 0),
        (["with blank", "", 'say "hi"', "C:\\folder with blank\\", 'back\\"slash', "tab\there", "end\\"], 7),
    ]
    for arguments, status in cases:
        if record.exists():
            record.unlink()
        start = ["wine", str(folder / "quillarc.exe")] + arguments
        stand_in = {"QUILLARC_STAND_IN_RECORD": record_name, "QUILLARC_STAND_IN_STATUS": str(status)}
        result = run(start, work, stand_in)
        received = record.read_bytes() if record.exists() else None
        expected = b"".join(argument.encode("utf-8") + b"\0" for argument in arguments)
        if not check(result.status == status and received == expected and result.err == b"",
                     f"a window start passes {len(arguments)} arguments on and gives back status {status}",
                     f"{result.describe()}, received {received!r}"):
            # What Wine itself says about the start, which WINEDEBUG=-all keeps quiet otherwise.
            again = run(start, work, dict(stand_in, WINEDEBUG="err+all,+process"))
            said = again.err.decode("utf-8", "replace")[-4000:]
            print(f"  the same start once more, with Wine's messages: status {again.status}\n{said}", flush=True)


def check_console(quillarc, work):
    """What a person sees in a console: Wine's console shows the text on a pseudo-terminal."""
    if shutil.which("script") is None:
        print("SKIP: console output (script from util-linux is not installed)")
        return
    cases = [
        ("the console shows the Russian usage", ["--help"], {"LANGUAGE": "ru"}, "Вызов: quillarc"),
        ("the console shows a settings file's passwords", ["-batch", SETTINGS_FILE, "count=2"], {},
         "777777\n777777\n"),
    ]
    for name, arguments, extra, expected in cases:
        command = shlex.join(quillarc + arguments)
        result = run(["script", "--quiet", "--return", "--command", command, "/dev/null"], work, extra)
        # The console's own escape sequences and carriage returns are not the program's text.
        shown = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", "",
                       result.out.decode("utf-8", "replace")).replace("\r", "")
        check(result.status == 0 and expected in shown, name, f"status {result.status}, shown {shown[:300]!r}")


def check_crash_guard(helpers, work):
    guarded = run(["wine", str(helpers / "program_file_check.exe"), "crash", "guarded"], work)
    check(guarded.status == ACCESS_VIOLATION_STATUS and guarded.out == b"" and guarded.err == b"",
          "a crash behind the crash-dump guard ends the process, no debugger or report reads it",
          guarded.describe())
    # Without the guard Wine starts its debugger, which reports the crash: the check above sees it.
    unguarded = run(["wine", str(helpers / "program_file_check.exe"), "crash", "unguarded"], work)
    check(b"Unhandled" in unguarded.out + unguarded.err, "a crash without the guard reaches the debugger",
          unguarded.describe())


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    program, helpers, work = (Path(argument).resolve() for argument in sys.argv[1:])
    work.mkdir(parents=True, exist_ok=True)
    (work / SETTINGS_FILE).write_bytes(SEVENS_SETTINGS.encode("ascii"))
    (work / WORD_LIST_FILE).write_bytes(b"11111 alpha\n11112 beta\ngamma\n")
    quillarc = ["wine", str(program)]

    version = check_early_actions(quillarc, work)
    check_program_file(program, helpers, work, version)
    check_batch_runs(quillarc, work)
    check_refusals(quillarc, work)
    check_window_start(program, helpers, work)
    check_console(quillarc, work)
    check_crash_guard(helpers, work)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
