"""Bill files for the benchmarks: every field filled with the kind of values
a Hungarian household's monthly gas bills carry, in the program's own CSV
dialect (the header of a new bill file, CR LF line ends, cells quoted only
where the writer quotes them)."""

import random

HEADER = [
    "Kezdő dátum", "Záró dátum", "Napok száma", "Státusz", "Átalány mennyiség",
    "Korrekciós tényező", "Korrigált mennyiség", "Fűtőérték", "Hőmennyiség",
    "I.árkategória nettó ára", "II.árkategória nettó ára", "Alapdíj",
    "Kedvezmény éve", "Éves kedvezmény", "Éves napok száma", "I.árkategória",
    "I.árkategória korrigált", "II.árkategória", "Sztornó és elszámoló", "Számla",
    "Fizetendő", "Egyenleg", "Óraállás dátum", "Óraállás", "Utolsó óraállás",
    "Valós fogyasztás", "Valós kedvezményes fogyasztás", "Elszámoló utáni számla",
    "Kedvezmény maradék valós", "kedvezmény maradék MVM szerint",
    "Hiányzó kedvezmény", "Kedvezmény nyitó", "Kedvezmény záró", "Lezárt",
    "Befizetett", "Megjegyzés", "Átalány korrekciós tényező", "Átalány fűtőérték",
    "Következőhöz tartozó",
]

# Monthly flat-rate quantities in m3 over a heating year, August first.
SEASON = [40, 45, 90, 160, 230, 260, 240, 190, 120, 70, 45, 40]
MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

NOTES = [
    "",
    "Leolvasás a szolgáltatótól",
    "Átutalva, közlemény: {n}",
    'Az MVM "becsült" óraállása, javítást kértem',
    "Részletfizetés, 2 részlet, ügyintéző: Kovács Éva",
    "Első sor\r\nMásodik sor: óraállás fényképpel, 2 db",
    'Panasz ({n}): "túl magas", visszaírtak,\r\nkorrekció a következő számlán',
]

ANNUAL_ALLOWANCE = 63645

# The column a household adds for what the supplier's bill asks.
SUPPLIER = "Szolgáltató szerint fizetendő"

# What the run writes: a bill not computed yet has all of them empty.
COMPUTED = [
    "Napok száma", "Korrigált mennyiség", "Hőmennyiség", "Éves kedvezmény", "Éves napok száma",
    "I.árkategória", "I.árkategória korrigált", "II.árkategória", "Sztornó és elszámoló", "Számla",
    "Fizetendő", "Egyenleg", "Utolsó óraállás", "Valós fogyasztás", "Valós kedvezményes fogyasztás",
    "Elszámoló utáni számla", "Kedvezmény maradék valós", "kedvezmény maradék MVM szerint",
    "Hiányzó kedvezmény",
]


def leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def days_in(year, month):
    return 29 if month == 2 and leap(year) else MONTH_DAYS[month - 1]


def date(year, month, day):
    return f"{year:04d}. {month:02d}. {day:02d}."


def number(value, places=2):
    """A Hungarian number: decimal comma, no grouping, no trailing zeros."""
    text = f"{value:.{places}f}".rstrip("0").rstrip(".")
    return text.replace(".", ",") if text not in ("-0", "") else "0"


def cell(value):
    """The program's writer: quoted when it holds a comma, a quote or a line
    break or starts or ends with a blank; quotes doubled."""
    if value == "":
        return ""
    if any(c in value for c in ',"\r\n') or value[0] in " \t" or value[-1] in " \t":
        return '"' + value.replace('"', '""') + '"'
    return value


def bills(count, seed=20261215, problems=False, closed=True):
    """count bills, month after month from August 2000; after a hundred years
    the dates start again, so every date stays a real one. Without closed,
    no bill is closed, so a run computes every one. With problems,
    the file has the supplier's column and every bill something the year
    summary reports, in turn: not computed yet (with the supplier's amount
    typed in), the supplier asking another amount, the supplier's amount and
    the real discounted consumption each a text that is no number."""
    rng = random.Random(seed)
    reading = 12345
    balance = 0.0
    remaining = ANNUAL_ALLOWANCE
    for k in range(count):
        months = k % 1200
        year = 2000 + (months + 7) // 12
        month = (months + 7) % 12 + 1
        season = (month - 8) % 12
        discount_year = year if month >= 8 else year - 1
        if season == 0:
            remaining = ANNUAL_ALLOWANCE
        last = days_in(year, month)
        flat = SEASON[season]
        factor = 1.0256
        heat_value = round(rng.uniform(34.2, 34.9), 2)
        corrected = flat * factor
        heat = corrected * heat_value
        used = max(0, round(flat * rng.uniform(0.7, 1.3)))
        previous = reading
        reading += used
        real_heat = used * factor * heat_value
        category1 = min(heat, max(remaining, 0))
        category2 = heat - category1
        remaining -= real_heat
        amount = category1 * 2.6 + category2 * 26.4 + 1000
        payable = round(amount * 1.27)
        paid = rng.random() < 0.9
        balance += payable - (payable if paid else 0)
        status = "Elszámoló" if season == 11 and k % 24 == 23 else "Részszámla"
        note = rng.choice(NOTES).format(n=f"{year}/{k % 997:03d}") if rng.random() < 0.15 else ""
        row = [
            date(year, month, 1), date(year, month, last), str(last), status, str(flat),
            number(factor, 4), number(corrected), number(heat_value), number(heat),
            "2,6", "26,4", "1000", str(discount_year), str(ANNUAL_ALLOWANCE),
            "366" if leap(discount_year + 1) else "365", number(category1),
            number(category1), number(category2), "0", number(amount), str(payable),
            number(balance), date(year, month, last), str(reading), str(previous),
            str(used), number(real_heat), "0", number(remaining),
            number(remaining - rng.uniform(0, 900)), number(max(0.0, -remaining)),
            "1" if season == 0 else "0", "1" if season == 11 else "0",
            "1" if rng.random() < 0.05 and k < count - 1 and closed else "0",
            "1" if paid else "0", note or f"Számla {year}{month:02d}-{k % 100000:05d}",
            number(factor, 4), "34,5", "0",
        ]
        if problems:
            row.append(str(payable))
            kind = k % 4
            if kind == 0:
                for name in COMPUTED:
                    row[HEADER.index(name)] = ""
            elif kind == 1:
                row[-1] = str(payable + 120)
            elif kind == 2:
                row[-1] = f"{payable} Ft"
            else:
                row[HEADER.index("Valós kedvezményes fogyasztás")] = "kb. " + number(real_heat)
        assert len(row) == len(HEADER) + (1 if problems else 0)
        yield row


def write_bills(path, count, problems=False, closed=True):
    header = HEADER + [SUPPLIER] if problems else HEADER
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(",".join(cell(name) for name in header) + "\r\n")
        for row in bills(count, problems=problems, closed=closed):
            out.write(",".join(cell(value) for value in row) + "\r\n")


def write_discounts(path):
    """The discount file for every discount year the bills can name."""
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség\r\n")
        for year in range(1999, 2101):
            out.write(f"{year},{date(year, 8, 1)},{date(year + 1, 7, 31)},{ANNUAL_ALLOWANCE}\r\n")


if __name__ == "__main__":
    import sys
    options = sys.argv[3:]
    write_bills(sys.argv[1], int(sys.argv[2]), problems="--problems" in options, closed="--no-closed" not in options)
