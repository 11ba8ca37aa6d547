"""The keyword options of vantry.read and vantry.batch.scan, as vantry-scan arguments.

The compiled module parses them with vantry-scan's own parser, so a name, a
default and an error message mean the same in Python as on the command line.
"""

from numbers import Integral

from . import _vantry

# Flags written as a vantry-scan option when they differ from its default.
_FLAG_OPTIONS = (
    # keyword, default, option when not the default
    ("verify_check_digit", False, "--verify-check-digit"),
    ("show_check_digit", True, "--hide-check-digit"),
    ("show_start_stop", False, "--show-start-stop"),
    ("code39_extended", False, "--code39-extended"),
    ("upce_to_upca", False, "--upce-to-upca"),
    ("add_ons", False, "--add-ons"),
)

KEYWORDS = ("symbologies", "count", "try_harder", "region", "itf_min_digits") + tuple(
    row[0] for row in _FLAG_OPTIONS)


def _symbology_list(symbologies):
    if isinstance(symbologies, str):
        return symbologies
    try:
        names = list(symbologies)
    except TypeError:
        raise TypeError(f"symbologies: expected names such as 'ean13', got {type(symbologies).__name__}") from None
    for name in names:
        if not isinstance(name, str):
            raise TypeError(f"symbologies: expected names such as 'ean13', got {name!r}")
    return ",".join(names)


def _count_text(count):
    if isinstance(count, bool) or not isinstance(count, Integral):
        raise TypeError(f"count: expected a whole number, got {count!r}")
    return str(int(count))


def _digits_text(digits):
    if isinstance(digits, bool) or not isinstance(digits, Integral):
        raise TypeError(f"itf_min_digits: expected a whole number, got {digits!r}")
    return str(int(digits))


def _region_text(region):
    try:
        numbers = tuple(region)
    except TypeError:
        raise TypeError(f"region: expected (x, y, width, height), got {region!r}") from None
    if len(numbers) != 4:
        raise ValueError(f"region: expected four numbers (x, y, width, height), got {len(numbers)}")
    for number in numbers:
        if isinstance(number, bool) or not isinstance(number, Integral):
            raise TypeError(f"region: expected whole numbers, got {number!r}")
    return ",".join(str(int(n)) for n in numbers)


def arguments(symbologies=None, count=1, try_harder=True, region=None, itf_min_digits=None, **flags):
    """vantry-scan option arguments for the keyword options."""
    unknown = set(flags) - {row[0] for row in _FLAG_OPTIONS}
    if unknown:
        raise TypeError(f"unknown option {sorted(unknown)[0]!r} (choose from {', '.join(KEYWORDS)})")
    args = []
    if symbologies is not None:
        args += ["--symbologies", _symbology_list(symbologies)]
    args += ["--count", _count_text(count)]
    for keyword, default, option in _FLAG_OPTIONS:
        if bool(flags.get(keyword, default)) != default:
            args.append(option)
    args.append("--try-harder" if try_harder else "--fast")
    if region is not None:
        args += ["--region", _region_text(region)]
    if itf_min_digits is not None:
        args += ["--itf-min-digits", _digits_text(itf_min_digits)]
    return args


def parse(**options):
    """The compiled options for the keyword options; ValueError or TypeError on a bad one."""
    args = arguments(**options)
    try:
        return _vantry.ScanOptions.parse(args)
    except ValueError as error:
        raise ValueError(_keyword_message(str(error))) from None


_OPTION_KEYWORDS = {"--symbologies": "symbologies", "--count": "count", "--region": "region",
                    "--itf-min-digits": "itf_min_digits"}


def _keyword_message(message):
    """The parser names the option ('--count: ...'); a Python caller knows it as a keyword."""
    option, _, rest = message.partition(": ")
    keyword = _OPTION_KEYWORDS.get(option)
    return f"{keyword}: {rest}" if keyword and rest else message
