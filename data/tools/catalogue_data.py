"""Seed data of the probe, quantity, unit, channel-type and logger-type
catalogues.  gen_catalogues.py writes the .tbl files from it and
gen_registry.py builds the factory-default records on the same data, so the
catalogues and the factory records cannot drift apart.

Conventions the rows follow:
- x reaches an equation as a 16-bit count (0-65535; a one-byte reading as
  byte x 256, the older loggers' 12-bit readings x 16), so one equation serves
  every logger generation.
- Calibration acts through the equation texts: the calibrated value is
  (uncalibrated value) x cg - co, applied in the equation where the
  calibration maths expects it.
- a and b are the compensation channels' values (probe 75 starts them at 15).
"""

# ---------------------------------------------------------------- quantities
# name: (upper limit, lower limit, [(unitname, unit text, offset, gain)]);
# the first unit is the selected one and the base (offset 0, gain 1).
QUANTITIES = {
    "Temperature": (30, 0, [
        ("Degrees Celsius", "°C", 0, 1),
        ("Degrees Fahrenheit", "°F", 32, 1.8),
        ("Kelvin", "K", 273.15, 1)]),
    "Humidity": (80, 20, [
        ("Percent RH", "%RH", 0, 1)]),
    "Pressure": (1050, 950, [
        ("Hectopascals", "hPa", 0, 1),
        ("Millibars", "mbar", 0, 1),
        ("Kilopascals", "kPa", 0, 0.1),
        ("Pounds per sq inch", "psi", 0, 0.0145038),
        ("Inches of mercury", "inHg", 0, 0.02953)]),
    "Voltage": (10, 0, [
        ("Volts", "V", 0, 1),
        ("Millivolts", "mV", 0, 1000)]),
    "Millivolts": (100, 0, [
        ("Millivolt input", "mV", 0, 1),
        ("Volts from mV input", "V", 0, 0.001)]),
    "Current": (20, 4, [
        ("Milliamps", "mA", 0, 1),
        ("Amps", "A", 0, 0.001)]),
    "Light": (100000, 0, [
        ("Lux", "lux", 0, 1),
        ("Kilolux", "klux", 0, 0.001),
        ("Foot-candles", "fc", 0, 0.0929030)]),
    "Rainfall": (50, 0, [
        ("Millimetres of rain", "mm", 0, 1),
        ("Inches of rain", "in", 0, 0.0393701)]),
    "Level": (2000, 0, [
        ("Millimetres", "mm", 0, 1),
        ("Centimetres", "cm", 0, 0.1),
        ("Metres", "m", 0, 0.001),
        ("Inches", "in", 0, 0.0393701),
        ("Feet", "ft", 0, 0.00328084)]),
    "Speed": (20, 0, [
        ("Metres per second", "m/s", 0, 1),
        ("Kilometres per hour", "km/h", 0, 3.6),
        ("Knots", "knot", 0, 1.943844),
        ("Miles per hour", "mph", 0, 2.236936)]),
    "Direction": (360, 0, [
        ("Degrees of compass", "deg", 0, 1)]),
    "Flow Rate": (1000, 0, [
        ("Litres per minute", "L/min", 0, 1),
        ("Litres per second", "L/sec", 0, 0.0166667),
        ("Litres per hour", "L/hr", 0, 60),
        ("Cubic metres/hour", "m³/hr", 0, 0.06),
        ("UK gallons/minute", "ga/min", 0, 0.219969),
        ("US gallons/minute", "gl/min", 0, 0.264172)]),
    "Volume": (100000, 0, [
        ("Litres", "lt", 0, 1),
        ("Cubic metres", "m³", 0, 0.001),
        ("UK gallons", "UKgal", 0, 0.219969),
        ("US gallons", "USgal", 0, 0.264172)]),
    "Frequency": (10000, 0, [
        ("Hertz", "Hz", 0, 1),
        ("Kilohertz", "kHz", 0, 0.001)]),
    "State": (1, 0, [
        ("On or Off", "", 0, 1)]),
    "pH": (14, 0, [
        ("pH units", "pH", 0, 1)]),
    "Angle": (90, 0, [
        ("Degrees of angle", "deg", 0, 1),
        ("Percent of 90 deg", "%", 0, 1.1111111)]),
    "Conductivity": (2000, 0, [
        ("Microsiemens per cm", "uS/cm", 0, 1),
        ("Millisiemens per cm", "mS/cm", 0, 0.001)]),
    "Soil Moisture": (60, 5, [
        ("Percent volumetric", "%VWC", 0, 1)]),
    "General": (100, 0, [
        ("No units", "", 0, 1)]),
}


def base_unit(quantity):
    return QUANTITIES[quantity][2][0][1] if quantity else ""


# ---------------------------------------------------------------- probes
THERMISTOR = "1/(1/298.15+LOG(MAX(x,1)/MAX(65536-x,1))/3977)-273.15"
CAL = "x*cg-co"


def P(name, quantity, eq1, eq2="", dp=1, gmin=0, gmax=100, gcol=1, gtype=1,
      negco=False, intref=False, modes="PAXN", hires=False, caltype=0,
      intcal=False, calunits="", comp=False, total=False, offset=0, gain=1,
      long=None, short=None, prt=0):
    return dict(name=name, quantity=quantity, firsteq=eq1, secondeq=eq2, dispdplace=dp,
                negco=negco, intref=intref, allowpnt="P" in modes, allowavg="A" in modes,
                allowmax="X" in modes, allowmin="N" in modes, hiresonly=hires,
                caltype=caltype, intcal=intcal, calunits=calunits, allowcomp=comp,
                allowsum=total, offset=offset, gain=gain,
                longdname=long if long is not None else name[:16],
                shortdname=short if short is not None else name[:6],
                prt=prt, gaugemin=gmin, gaugemax=gmax, gaugecol=gcol, gaugetype=gtype)


def tc(name, func, seebeck, long, short):
    # count -> millivolts through the calibration, then the table lookup with
    # the cold junction at the compensation channel's temperature a
    return P(name, "Temperature", CAL, "%s(x+%s*a)" % (func, seebeck), dp=1, gmin=-50,
             gmax=1000, gtype=2, intref=True, hires=True, caltype=2, comp=True,
             offset=10, gain=0.00125, long=long, short=short)


def remote(name, quantity, dp, gmin, gmax, gain, offset=0, intcal=True, gtype=1, modes="PAXN",
           long=None, short=None):
    return P(name, quantity, CAL, dp=dp, gmin=gmin, gmax=gmax, gtype=gtype, hires=True,
             caltype=2 if intcal else 1, intcal=intcal, gain=gain, offset=offset, modes=modes,
             long=long, short=short)


PROBES = {
    0: P("None", "", "", dp=0, modes="", gmax=0, long="", short=""),
    1: P("Thermistor Temp", "Temperature", THERMISTOR, CAL, gmin=-40, gmax=80, gtype=2,
         negco=True, caltype=1, long="Temperature", short="Temp"),
    2: P("Ext Thermistor Temp", "Temperature", THERMISTOR, CAL, gmin=-40, gmax=80, gtype=2,
         negco=True, caltype=1, long="Ext Temp", short="ExTmp"),
    3: P("Air Temp (shielded)", "Temperature", THERMISTOR, CAL, gmin=-40, gmax=60, gtype=2,
         negco=True, caltype=1, long="Air Temperature", short="AirT"),
    # 50 to 200 ohms across the count range; 0.385 ohm per degree from 100 ohm
    4: P("PT100 Temp", "Temperature", "((50+x*150/65535)-100)/0.385", CAL, gmin=-100,
         gmax=250, gtype=2, intref=True, hires=True, caltype=1, long="PT100 Temp", short="PT100"),
    # offset in counts, gain in mV per count; cold junction from channel a
    6: P("K Thermocouple (KTC)", "Temperature", "(x-co)*cg", "ktherm(x+0.0397*a)", gmin=-50,
         gmax=1000, gtype=2, intref=True, hires=True, caltype=2, comp=True, gain=0.00076,
         long="KTC Temperature", short="KTemp"),
    7: tc("J Thermocouple", "j3therm", "0.0511", "J Thermocouple", "TcJ"),
    8: tc("N Thermocouple", "n3therm", "0.0261", "N Thermocouple", "TcN"),
    9: tc("T Thermocouple", "t3therm", "0.0397", "T Thermocouple", "TcT"),
    # count -> %RH, corrected for the sensor temperature a, then calibrated
    10: P("Rel Humidity", "Humidity", "x*100/65536/(1.0546-0.00216*a)", CAL, gmax=100,
          caltype=2, comp=True, long="Rel Humidity", short="%RH", prt=3),
    11: P("Humidity %RH", "Humidity", CAL, gmax=100, gcol=6, caltype=2, gain=0.0015259,
          long="Humidity", short="RH", prt=3),
    14: P("Pressure", "Pressure", CAL, gmin=800, gmax=1100, gcol=11, intref=True, hires=True,
          caltype=1, offset=-500, gain=0.0091554, long="Pressure", short="Press", prt=30),
    17: P("Light Intensity", "Light", CAL, dp=0, gmax=100000, gcol=6, caltype=3,
          long="Light Intensity", short="Light"),
    19: P("Rain Fall", "Rainfall", "x*0.2", CAL, gmax=50, gcol=22, modes="P", total=True,
          caltype=3, long="Rain Fall", short="Rain"),
    # older loggers with their own units and scale (types 19 and 24)
    20: P("Voltage (user units)", "Voltage", CAL, dp=3, gmax=10, intref=True, hires=True,
          caltype=2, gain=0.0001526, long="Voltage", short="V"),
    21: P("Voltage 0-2.5V", "Voltage", "x*2.5/65536", CAL, dp=3, gmax=2.5, intref=True,
          caltype=2, long="Voltage", short="Volt"),
    22: P("Current 4-20mA", "Current", CAL, dp=2, gmin=0, gmax=25, gcol=16, intref=True,
          hires=True, caltype=2, gain=0.0003815, long="Current", short="mA", prt=30),
    # pH 7 at count co, cg mV per count, 59.153 mV per pH; then the
    # temperature correction at the probe temperature a
    23: P("pH (ZN)", "pH", "7-(x-co)*cg/59.153", "x+0.003*(25-a)*ABS(7-x)", dp=2, gmax=14,
          gcol=11, negco=True, intref=True, hires=True, caltype=2, comp=True, offset=32768,
          gain=0.0305,
          long="pH", short="pH"),
    # pulses counted over the averaging time ap
    24: P("Wind Speed", "Speed", "x/MAX(ap,1)", CAL, gmax=40, gcol=21, caltype=2,
          offset=-0.35, gain=0.765, long="Wind Speed", short="WSpd"),
    27: P("Wind Direction", "Direction", "x*360/65536", CAL, dp=0, gmax=360, gtype=4,
          modes="P", caltype=1, long="Wind Direction", short="WDir"),
    30: P("Water Height", "Level", CAL, dp=0, gmax=2000, gcol=21, hires=True, caltype=2,
          gain=0.0305, long="Water Height", short="WtrHi"),
    # the oldest loggers carry a count offset, so the calibration acts first
    41: P("KW Temperature", "Temperature", CAL, THERMISTOR, gmin=-40, gmax=80, gtype=2,
          negco=True, long="Temperature", short="Temp"),
    42: P("Probe Temp", "Temperature", THERMISTOR, CAL, gmin=-10, gmax=60, gtype=2,
          negco=True, caltype=1, long="Probe Temp", short="PTemp"),
    44: P("Battery Voltage", "Voltage", CAL, dp=2, gmax=8, gcol=25, intref=True, hires=True,
          caltype=3, gain=0.0001, long="Battery", short="Batt"),
    45: P("Battery 7.2V", "Voltage", CAL, dp=2, gmax=10, gcol=25, intref=True, hires=True,
          caltype=3, gain=0.00015, long="Battery", short="Batt"),
    46: P("Supply Voltage", "Voltage", CAL, dp=2, gmax=30, gcol=25, intref=True, hires=True,
          caltype=3, gain=0.0004578, long="Ext Supply", short="ExtV"),
    47: P("Supply Current", "Current", CAL, dp=1, gmax=200, gcol=16, intref=True, hires=True,
          caltype=3, gain=0.003052, long="Supply Current", short="SupmA"),
    # pulses per minute over the averaging time; cg is litres per pulse
    50: P("Flow Rate (pulse)", "Flow Rate", "x/MAX(ap,1)*60", CAL, gmax=1000, gcol=21,
          total=True, caltype=3, long="Flow Rate", short="Flow"),
    53: tc("K Thermocouple", "k3therm", "0.0400", "K Thermocouple", "TcK"),
    54: tc("R Thermocouple", "r3therm", "0.00572", "R Thermocouple", "TcR"),
    59: P("pH (temp comp)", "pH", "7-(x-32768)*0.0305/59.153",
          "(x*cg-co)+0.003*(25-a)*ABS(7-(x*cg-co))", dp=2, gmax=14, gcol=11, negco=True, intref=True,
          hires=True, caltype=2, comp=True, long="pH", short="pH"),
    60: P("Millivolts", "Millivolts", "x*100/65536", CAL, dp=2, gmax=100, intref=True,
          hires=True, caltype=2, long="Millivolts", short="mV"),
    61: P("Frequency", "Frequency", "x/MAX(ap,1)", CAL, dp=0, gmax=10000, gcol=16, caltype=3,
          long="Frequency", short="Freq"),
    62: P("On/Off Input", "State", "IIF(x>32767,1,0)", dp=0, gmax=1, gtype=3, modes="P",
          long="Switch", short="OnOff"),
    # probes of computed channels (derived datasets); never fitted to a logger
    70: P("Dew Point", "Temperature", "", dp=1, gmin=-40, gmax=60, gtype=2,
          long="Dew Point", short="DewPt"),
    71: P("Temperature Difference", "Temperature", "", dp=1, gmin=-20, gmax=20, gtype=2,
          long="Temp Difference", short="TDiff"),
    72: P("Average Temperature", "Temperature", "", dp=1, gmin=-40, gmax=80, gtype=2,
          long="Average Temp", short="AvgT"),
    # count -> capacitance (pF), calibrated to height in mm, corrected for the
    # water temperature a and the logger temperature b
    75: P("Water Level (capacitive)", "Level", "x*500/65536",
          "(x*cg-co)+(a-15)*((x*cg-co)*0.00064)-(b-15)*0.3", dp=0, gmax=2000, gcol=21,
          hires=True, caltype=2, comp=True, gain=4, long="Water Level", short="Level"),
    76: P("Angle 0-90 deg", "Angle", CAL, dp=1, gmax=90, gcol=16, hires=True, caltype=2,
          gain=0.0013733, long="Angle", short="Angle"),
    # light through a 15000 ohm divider: resistance, then the LDR curve
    82: P("Light (LDR)", "Light", "15000*MAX(x,1)/MAX(65536-x,1)", "(3775212-co)/x^(cg*1.288)",
          dp=0, gmax=100000, gcol=6, negco=True, caltype=2, long="Light", short="Lux"),
    # cg is litres per pulse (the flow wizard's calibration gain)
    85: P("Volume (pulse)", "Volume", CAL, dp=1, gmax=1000, gcol=21, modes="P", total=True,
          caltype=3, long="Volume", short="Vol"),
    # the channel's calibration gives mA, mV or V; the scale gives the rate
    86: P("Flow Rate (analog)", "Flow Rate", CAL, dp=1, gmax=1000, gcol=21, intref=True,
          hires=True, caltype=2, gain=0.0003815, long="Flow", short="Flow"),
    107: P("Wind Vane", "Direction", "x*360/65536", CAL, dp=0, gmax=360, gtype=4, modes="P",
           caltype=1, long="Wind Direction", short="WDir"),
    # remote-module probes calibrated inside the module
    118: remote("RM Temperature", "Temperature", 1, -40, 80, 0.0025, offset=40, gtype=2,
                long="Remote Temp", short="RTemp"),
    119: remote("RM Humidity", "Humidity", 1, 0, 100, 0.0015259),
    120: remote("RM Voltage", "Voltage", 3, 0, 10, 0.0001526),
    121: remote("RM Current", "Current", 2, 0, 25, 0.0003815),
    122: remote("RM Water Level", "Level", 0, 0, 5000, 0.0763),
    123: remote("RM Conductivity", "Conductivity", 0, 0, 2000, 0.0305),
    124: remote("RM Soil Moisture", "Soil Moisture", 1, 0, 60, 0.000916),
    125: remote("RM Pressure", "Pressure", 1, 800, 1100, 0.0091554, offset=-500),
    126: remote("RM Light", "Light", 0, 0, 100000, 1.5259),
    127: remote("RM Millivolts", "Millivolts", 2, 0, 100, 0.0015259),
    # remote-module probes calibrated by the program
    128: P("RM Thermistor", "Temperature", THERMISTOR, CAL, gmin=-40, gmax=80, gtype=2,
           negco=True, hires=True, caltype=1),
    129: P("RM On/Off", "State", "IIF(x>32767,1,0)", dp=0, gmax=1, gtype=3, modes="P"),
    130: P("RM Pump Run Time", "General", "x*cg-co", dp=0, gmax=3600, gtype=5, modes="P",
           caltype=3, long="Pump Run", short="Run"),
    131: P("RM Hour of Day", "General", "x*24/65536", dp=2, gmax=24, gtype=6, modes="P",
           long="Hour of Day", short="Hour"),
    132: P("RM Flow Direction", "State", "IIF(x>32767,1,0)", dp=0, gmax=1, gtype=7, modes="P",
           long="Flow Direction", short="FlDir"),
    133: remote("RM pH", "pH", 2, 0, 14, 0.0002136),
    134: remote("RM Wind Speed", "Speed", 1, 0, 40, 0.0006104, intcal=False),
    # pressure transducers: the logger works in tenths of the display unit,
    # so the gauge range is given in those units
    135: remote("Pressure 0-1 bar", "Pressure", 1, 0, 100, 0.015259),
    136: remote("Pressure 0-2 bar", "Pressure", 1, 0, 200, 0.030518),
    137: remote("Pressure 0-5 bar", "Pressure", 1, 0, 500, 0.076295),
    138: remote("Pressure 0-10 bar", "Pressure", 0, 0, 1000, 0.15259),
    139: remote("Pressure 0-20 bar", "Pressure", 0, 0, 2000, 0.30518),
}

for _i in range(1, 9):
    PROBES[109 + _i] = P("Custom%d" % _i, "General", "custom%d(x)" % _i, CAL, dp=2,
                         caltype=1, long="Custom %d" % _i, short="Cust%d" % _i)

# the catalogue runs densely from 0 to LAST_PROBE; the record after the last
# code is a spare (the battery conversion counts the last record as missing)
LAST_PROBE = 140
UNUSED = P("(unused)", "", "", dp=0, modes="", gmax=0, long="", short="")


def probe(code):
    return PROBES.get(code, UNUSED)


def help_topic(code):
    return 600 + code if code in PROBES and code != 0 else 0


# ---------------------------------------------------------------- channel types
CUSTOM_CODES = list(range(110, 118))
CHANNEL_TYPES = {
    "NONE": [0],
    "ST GEN": [0, 1, 2, 11, 14, 21, 22, 60, 62, 76, 82, 86],
    "TEMP": [0, 1, 2, 3],
    "HUMID": [0, 11],
    "PULSE": [0, 24, 50, 61, 85, 19, 62],
    "SLOWPULSE": [0, 50, 85, 19, 62],
    "BATT": [44],
    "BATT72": [45],
    "AUXBATT": [0, 44],
    "SUPPLY V": [0, 46],
    "SUPPLY MA": [0, 47],
    "WATER": [0, 75],
    "LEVEL": [0, 30],
    "TC": [0, 7, 8, 9, 53, 54],
    "PT100": [0, 4],
    "PH": [0, 59],
    "MV": [0, 60, 21],
    "RAIN": [0, 19],
    "PRESS": [0, 14],
    "WINDSPD": [0, 24],
    "WINDDIR": [0, 27, 107],
    "LIGHT": [0, 17, 82],
    "REMOTE": [0] + list(range(118, 140)),
}
# channels of the older loggers are fixed by the logger type
for _code in (1, 4, 6, 10, 14, 17, 19, 20, 21, 22, 23, 30, 41, 42):
    CHANNEL_TYPES["FIX %d" % _code] = [_code]


# ---------------------------------------------------------------- logger types
# older generation: type -> (short text, description, [probe of ch1..ch3])
OLDER = {
    0: ("KW-T", "KW temperature logger", [41]),
    1: ("KW-T2", "KW temperature logger, second issue", [41]),
    2: ("KW-TH", "KW temperature and humidity logger", [41, 10]),
    3: ("KW-TH2", "KW temperature and humidity logger, second issue", [41, 10]),
    4: ("KW-THT", "KW temperature, humidity and temperature logger", [41, 10, 41]),
    5: ("KW-THT2", "KW temperature, humidity and temperature logger, second issue", [41, 10, 41]),
    6: ("KW-TL", "KW temperature and light logger", [41, 17]),
    7: ("KW-TV", "KW temperature and voltage logger", [41, 21]),
    8: ("KW-TR", "KW temperature and rain logger", [41, 19]),
    9: ("KW-TT", "KW internal and external temperature logger", [41, 41]),
    10: ("KW-T10", "KW temperature logger with averaging", [1]),
    11: ("KW-TT11", "KW internal and external temperature logger", [1, 1]),
    12: ("KW-TH12", "KW temperature and humidity logger", [1, 10]),
    13: ("KW-THT13", "KW temperature, humidity and temperature logger", [1, 10, 1]),
    14: ("KW-TW", "KW temperature and water height logger", [1, 30]),
    15: ("KW-TL15", "KW temperature and light logger", [1, 17]),
    16: ("KW-TP", "KW temperature and pressure logger", [1, 14]),
    17: ("ZN-T17", "ZN high resolution temperature logger", [1]),
    18: ("ZN-TW", "ZN temperature and water height logger", [1, 30]),
    19: ("ZN-mA", "ZN current loop logger", [22]),
    20: ("ZN-TPt", "ZN temperature and PT100 logger", [1, 4]),
    21: ("ZN-TG", "ZN temperature and general input logger", [1, 14]),
    22: ("KW-TR22", "KW temperature and rain logger", [1, 19]),
    23: ("ZN-pH", "ZN pH logger with probe temperature", [23, 42]),
    24: ("ZN-V", "ZN voltage logger", [20]),
    25: ("ZN-KTC", "ZN K thermocouple logger", [6, 1]),
}


def T(code, short, descript, channels, vrefch=0, setuppages=3, remote=False, trigger=False,
      wdinc=False, avesub=False, t1ave=False, areset=False, dualsms=False, trend=0,
      alarms=True, battery=3.6, names=None):
    """channels: list of channel-type names for channels 1 .. numofch;
    names: channel -> (long, short) names of the factory records."""
    ok, dead = {3.2: (3.0, 2.8), 3.6: (3.4, 3.2), 7.2: (6.8, 6.2)}[battery] if vrefch else (0, 0)
    return dict(logtypenum=code, logtypestr=short, descript=descript, setuppages=setuppages,
                numofch=len(channels), vrefch=vrefch, vrefok=ok, vrefdead=dead, trendsize=trend,
                hasremote=remote, hastrigger=trigger, haswdinc=wdinc, hasavesub=avesub,
                hast1ave=t1ave, has_areset=areset, dualsms=dualsms,
                alarm1name="Alarm 1" if alarms else "", alarm2name="Alarm 2" if alarms else "",
                channels=channels, battery=battery, names=names or {})


ZN5 = lambda c1, c2, c3, c4, batt="BATT": [c1, c2, c3, c4, batt]
WATER_NAMES = {1: ("Water Temp", "WTemp"), 2: ("Logger Temp", "LTemp")}
TC_NAMES = {4: ("Cold Junction", "CJ")}
MULTI_NAMES = {12: ("Aux Battery", "AuxBat"), 15: ("Internal Temp", "IntT")}
WEATHER_NAMES = {1: ("Air Temp", "AirT"), 2: ("Logger Temp", "LTemp"), 12: ("Aux Battery", "AuxBat"),
                 15: ("Internal Temp", "IntT")}
MULTI = ["ST GEN"] * 8 + ["SLOWPULSE", "PULSE", "BATT", "AUXBATT", "SUPPLY V", "SUPPLY MA", "TEMP"]
WEATHER = ["TEMP", "TEMP", "HUMID", "WINDSPD", "PRESS", "WINDDIR", "RAIN", "LIGHT", "ST GEN",
           "ST GEN", "BATT", "AUXBATT", "SUPPLY V", "SUPPLY MA", "TEMP"]

NEWER = [
    T(50, "ZN-T", "ZN temperature logger", ["TEMP", "TEMP", "NONE", "BATT"], vrefch=4, alarms=False),
    T(51, "ZN-TA", "ZN temperature logger with alarm outputs", ["TEMP", "TEMP", "NONE", "BATT"],
      vrefch=4, areset=True),
    T(52, "Korvex", "Korvex temperature logger 8K", ["TEMP", "TEMP", "NONE", "BATT"], vrefch=4,
      battery=3.2),
    T(53, "Korvex-H", "Korvex temperature and humidity logger", ["TEMP", "HUMID", "NONE", "BATT"],
      vrefch=4, battery=3.2),
    T(54, "KV-ZN-H", "KV-ZN humidity and general purpose logger",
      ZN5("ST GEN", "HUMID", "ST GEN", "PULSE"), vrefch=5, trigger=True, t1ave=True, areset=True),
    T(55, "ZN-H", "ZN humidity logger", ["TEMP", "HUMID", "NONE", "BATT"], vrefch=4),
    T(56, "ZN-HT", "ZN humidity logger with external temperature", ["TEMP", "HUMID", "TEMP", "BATT"],
      vrefch=4),
    T(59, "HJ-ZN", "HJ-ZN capacitive water level logger", ZN5("TEMP", "TEMP", "NONE", "WATER"),
      vrefch=5, areset=True, names=WATER_NAMES),
    T(60, "ZN-5", "ZN five channel general purpose logger",
      ["ST GEN", "ST GEN", "ST GEN", "BATT", "ST GEN"], vrefch=4, trigger=True),
    T(64, "KV-ZN-A", "KV-ZN current loop logger", ZN5("ST GEN", "ST GEN", "ST GEN", "PULSE"),
      vrefch=5, trigger=True, t1ave=True, areset=True),
    T(65, "WRL-ZN", "WRL-ZN water level and rain logger", ZN5("TEMP", "TEMP", "RAIN", "LEVEL"),
      vrefch=5, areset=True, names=WATER_NAMES),
    T(67, "Wardel", "Wardel temperature logger 32K", ["TEMP", "TEMP", "TEMP", "BATT"], vrefch=4,
      battery=3.2),
    T(70, "T-ZN", "T-ZN temperature logger", ZN5("TEMP", "TEMP", "TEMP", "NONE", "BATT72"),
      vrefch=5, battery=7.2, areset=True),
    T(71, "Pt-ZN", "Pt-ZN PT100 temperature logger", ZN5("PT100", "PT100", "TEMP", "NONE", "BATT72"),
      vrefch=5, battery=7.2, areset=True),
    T(72, "KV-ZN", "KV-ZN general purpose logger", ZN5("ST GEN", "ST GEN", "ST GEN", "PULSE", "BATT72"),
      vrefch=5, battery=7.2, trigger=True, t1ave=True, areset=True),
    T(73, "Tc-ZN", "Tc-ZN thermocouple logger", ZN5("TC", "TC", "TC", "TEMP", "BATT72"),
      vrefch=5, battery=7.2, areset=True, names=TC_NAMES),
    T(74, "pH-ZN", "pH-ZN pH logger", ZN5("PH", "TEMP", "NONE", "NONE", "BATT72"), vrefch=5,
      battery=7.2, areset=True, names={2: ("pH Probe Temp", "PTemp")}),
    T(75, "mV-ZN", "mV-ZN millivolt logger", ZN5("MV", "MV", "MV", "TEMP", "BATT72"), vrefch=5,
      battery=7.2, areset=True),
    T(76, "RL-ZN", "RL-ZN rainfall logger", ZN5("TEMP", "NONE", "NONE", "RAIN", "BATT72"),
      vrefch=5, battery=7.2, areset=True),
    T(80, "RL-QD", "RL-QD rainfall logger", ZN5("TEMP", "NONE", "NONE", "RAIN", "BATT72"),
      vrefch=5, battery=7.2, setuppages=16, trigger=True, areset=True),
    T(81, "WRL-QD", "WRL-QD water level and rain logger", ZN5("TEMP", "TEMP", "RAIN", "LEVEL", "BATT72"),
      vrefch=5, battery=7.2, setuppages=16, trigger=True, areset=True, names=WATER_NAMES),
    T(82, "KV-ZN-P", "KV-ZN pulse and voltage logger", ZN5("ST GEN", "ST GEN", "ST GEN", "PULSE", "BATT72"),
      vrefch=5, battery=7.2, trigger=True, areset=True),
    T(83, "Tc-QD", "Tc-QD thermocouple logger", ZN5("TC", "TC", "TC", "TEMP", "BATT72"),
      vrefch=5, battery=7.2, setuppages=16, trigger=True, areset=True, names=TC_NAMES),
    T(84, "Pt-QD", "Pt-QD PT100 temperature logger", ZN5("PT100", "PT100", "TEMP", "NONE", "BATT72"),
      vrefch=5, battery=7.2, setuppages=16, trigger=True, areset=True),
    T(85, "KV-ZN-UJ", "KV-ZN-UJ general purpose logger 1 Meg",
      ZN5("ST GEN", "ST GEN", "ST GEN", "TEMP", "BATT72"), vrefch=5, battery=7.2, setuppages=16,
      trigger=True, areset=True),
    T(100, "VN-Plus", "Vindra Solo-Plus weather station", WEATHER, vrefch=11, setuppages=10,
      wdinc=True, avesub=True, t1ave=True, areset=True, trend=18, names=WEATHER_NAMES),
    T(101, "KV-RX", "KV-RX multi-channel logger", MULTI, vrefch=11, setuppages=10, remote=True,
      trigger=True, avesub=True, t1ave=True, areset=True, names=MULTI_NAMES),
    T(102, "VN-Solo", "Vindra Solo weather station", WEATHER, vrefch=11, setuppages=10,
      wdinc=True, avesub=True, t1ave=True, areset=True, trend=18, names=WEATHER_NAMES),
    T(120, "KV-RX2", "KV-RX2 multi-channel logger with dual SMS", MULTI, vrefch=11, setuppages=10,
      remote=True, trigger=True, avesub=True, t1ave=True, areset=True, dualsms=True,
      names=MULTI_NAMES),
    # codes that stand for no logger, so that every code the program meets has a text
    T(254, "Transporter", "Handheld data transporter", [], setuppages=0, alarms=False),
    T(255, "Damaged", "Damaged logger configuration", [], setuppages=0, alarms=False),
    T(256, "Derived", "Derived dataset", [], setuppages=0, alarms=False),
]


def logger_types():
    out = []
    for code, (short, descript, probes) in sorted(OLDER.items()):
        t = T(code, short, descript, ["FIX %d" % p for p in probes], setuppages=0, alarms=False)
        t["older_probes"] = probes
        out.append(t)
    return out + NEWER


# default probe fitted to each channel type in a factory record
DEFAULT_PROBE = {
    "NONE": 0, "ST GEN": 0, "TEMP": 1, "HUMID": 11, "PULSE": 0, "SLOWPULSE": 0, "BATT": 44,
    "BATT72": 45, "AUXBATT": 44, "SUPPLY V": 46, "SUPPLY MA": 47, "WATER": 75, "LEVEL": 30,
    "TC": 53, "PT100": 4, "PH": 59, "MV": 60, "RAIN": 19, "PRESS": 14, "WINDSPD": 24,
    "WINDDIR": 27, "LIGHT": 17, "REMOTE": 0,
}
