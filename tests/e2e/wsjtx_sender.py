"""A sender of our own that speaks the UDP protocol of WSJT-X and JTDX:
datagrams in Qt's data stream layout (big-endian; texts as a byte count and
the bytes, 0xFFFFFFFF for a null text; date-times as Julian day,
milliseconds since midnight and time spec 1 for UTC)."""

import socket
import struct

MAGIC = 0xADBCCBDA


def _text(s):
    if s is None:
        return struct.pack(">I", 0xFFFFFFFF)
    b = s.encode("utf-8")
    return struct.pack(">I", len(b)) + b


def julian_day(year, month, day):
    a = (14 - month) // 12
    y = year + 4800 - a
    m = month + 12 * a - 3
    return day + (153 * m + 2) // 5 + 365 * y + y // 4 - y // 100 + y // 400 - 32045


def _date_time(date, time):
    """date (y, m, d), time (h, m, s) in UTC."""
    h, mi, s = time
    return struct.pack(">qIB", julian_day(*date), ((h * 60 + mi) * 60 + s) * 1000, 1)


def header(schema, kind, message_id):
    return struct.pack(">III", MAGIC, schema, kind) + _text(message_id)


def heartbeat(schema=3, message_id="WSJT-X"):
    return header(schema, 0, message_id) + struct.pack(">I", 3) + _text("2.6.1") + _text("abc")


def close(schema=3, message_id="WSJT-X"):
    return header(schema, 6, message_id)


def qso_logged(call, date, time_on, time_off=None, grid="", freq_hz=144360000, mode="CW", prop="MS", name="",
               schema=3, message_id="WSJT-X", tail=b""):
    """A "QSO Logged" message; prop None leaves the field out, as older
    versions do; tail is what a later version adds after the known fields."""
    body = header(schema, 5, message_id)
    body += _date_time(date, time_off or time_on) + _text(call) + _text(grid) + struct.pack(">Q", freq_hz)
    body += _text(mode) + _text("+02") + _text("-03") + _text("500") + _text(None) + _text(name)
    body += _date_time(date, time_on) + _text("DL0VDA") + _text("DL0VDA") + _text("JN58TD") + _text(None) + _text(None)
    if prop is not None:
        body += _text(prop)
    return body + tail


def adif_record(call, date, time_on, grid="", band="2m", mode="CW", submode=None, prop="MS", name=""):
    fields = [("CALL", call), ("GRIDSQUARE", grid), ("MODE", mode), ("SUBMODE", submode),
              ("QSO_DATE", "%04d%02d%02d" % date), ("TIME_ON", "%02d%02d%02d" % time_on), ("BAND", band),
              ("FREQ", "144.360000"), ("PROP_MODE", prop), ("NAME", name), ("STATION_CALLSIGN", "DL0VDA")]
    return "".join("<%s:%d>%s " % (k, len(v), v) for k, v in fields if v) + "<EOR>"


def logged_adif(record, schema=3, message_id="WSJT-X"):
    """A "Logged ADIF" message: an ADIF file of one record."""
    text = "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n" + record
    return header(schema, 12, message_id) + _text(text)


class Sender:
    def __init__(self, port, address="127.0.0.1", multicast=False):
        self.to = (address, port)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        if multicast:
            self.sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton("127.0.0.1"))
            self.sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 1)

    def send(self, datagram):
        self.sock.sendto(datagram, self.to)

    def close(self):
        self.sock.close()


def free_port():
    """A UDP port no one listens on now, for a program that must be told one."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port
