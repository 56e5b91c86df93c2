"""The game's configuration file, read the way the library reads it, and
the settings of its section "startup", listed once.

- `parse_config_bytes`: {section: {key: value}} as bytes, byte for byte.
- `parse_config`: the same as text, for the tests that look at names.
- `config_int`: a value as `get_config_int` reads it.
- `STARTUP`: every key of section "startup" in the order Quit writes
  them, with its default and the values the game keeps it within;
  `STARTUP_KEYS` is the list of their names.

The library's reading: a line "[name]" opens a section (sections of one
name, in any case, are one section), "#" starts a comment, "key = value"
with blanks trimmed, and of a key that occurs twice the FIRST one counts.
Keys before any section go to the section "".

Python standard library only.
"""


class Setting:
    """A "startup" key: its default when absent and the range a stored
    value is brought into (`low`, `high`; None for a name)."""

    def __init__(self, key, default, low=None, high=None):
        self.key = key
        self.default = default
        self.low = low
        self.high = high

    def is_name(self):
        return self.low is None


NAME_BYTES = 39      # a seat's name is cut to this many bytes

# In the order Quit writes them.
STARTUP = (
    Setting("windowed", "-1", 0, 1),
    Setting("sound", "1", 0, 1),
    Setting("p1name", "Player1"),
    Setting("p2name", "CPU"),
    Setting("p1type", "0", 0, 1),
    Setting("p2type", "1", 0, 1),
    Setting("cpu_pace", "100", 1, 100),
    Setting("relay", ""),
    Setting("scale", "0", 0, 8),
)
STARTUP_KEYS = tuple(s.key for s in STARTUP)


def parse_config_bytes(data):
    """{section: {key: value}} as bytes, read the library's way (see the
    module's description)."""
    sections = {b"": {}}
    current = sections[b""]
    for raw in data.replace(b"\r", b"\n").split(b"\n"):
        line = raw.strip(b" \t")
        if not line or line.startswith(b"#"):
            continue
        if line.startswith(b"[") and line.endswith(b"]"):
            current = sections.setdefault(line[1:-1].lower(), {})
            continue
        key, _, value = line.partition(b"=")
        current.setdefault(key.strip(b" \t"), value.strip(b" \t"))
    return sections


def parse_config(text):
    """parse_config_bytes of a text, with sections, keys and values as text."""
    def t(b):
        return b.decode("utf-8", errors="replace")
    data = text.encode("utf-8", errors="surrogateescape") if isinstance(text, str) else text
    return {t(name): {t(k): t(v) for k, v in keys.items()}
            for name, keys in parse_config_bytes(data).items()}


def config_int(value):
    """A value as the library's get_config_int reads it (strtol with base 0:
    leading blanks, a sign, 0x for hex, 0 for octal, digits up to the first
    other character, 0 when there is none), cut to 32 bits as a C int; None
    for an empty value, which the library takes for a missing key."""
    if isinstance(value, str):
        value = value.encode("latin-1", errors="replace")
    s = value.strip().decode("latin-1")
    if not s:
        return None
    sign = 1
    if s[:1] in "+-":
        sign = -1 if s[0] == "-" else 1
        s = s[1:]
    base = 10
    if s[:2].lower() == "0x" and len(s) > 2 and s[2] in "0123456789abcdefABCDEF":
        base, s = 16, s[2:]
    elif s[:1] == "0":
        base = 8
    digits = ""
    for ch in s:
        if ch.lower() in "0123456789abcdef"[:base]:
            digits += ch
        else:
            break
    if not digits:
        return 0
    n = sign * int(digits, base)
    n = max(-2 ** 63, min(2 ** 63 - 1, n))          # strtol saturates a long
    n &= 0xFFFFFFFF                                   # the long becomes an int
    return n - 2 ** 32 if n >= 2 ** 31 else n


def startup_lines(values):
    """A "[startup]" section holding `values` ({key: value}), as text."""
    return "[startup]\n" + "".join(f"{k} = {v}\n" for k, v in values.items())
