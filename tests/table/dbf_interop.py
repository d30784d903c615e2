"""Independent dBASE readers and a writer for the table tests.

  dbf_interop.py read FILE...   one line per record and reader:
                                "<reader>|<file>|<value>|<value>..." then
                                "<reader>|<file>|deleted|<n>"
  dbf_interop.py count FILE...  "dbfread|<file>|<records>|<deleted>", every
                                record decoded on the way
  dbf_interop.py write FILE     a dBASE III table written by python3-dbf
  dbf_interop.py change FILE FIELD VALUE
                                python3-dbf stores VALUE in FIELD of the
                                first record, in place

Values: text without trailing blanks, numbers as Python prints them,
dates as YYYY-MM-DD, logicals True/False; None for empty values.
Exit status 77 when a reader is not installed.
"""
import os
import shutil
import sys
import tempfile

try:
    import datetime
    import dbf
    import dbfread
except ImportError as e:
    print(e, file=sys.stderr)
    sys.exit(77)


def show(v):
    if v is None:
        return "None"
    if isinstance(v, str):
        return v.rstrip()
    if isinstance(v, datetime.date):
        return v.isoformat()
    if isinstance(v, float) and v == int(v) and abs(v) < 1e15:
        return repr(v)
    return str(v)


def read(path):
    out = []
    t = dbfread.DBF(path, load=True)
    for rec in t.records:
        out.append("dbfread|%s|%s" % (path, "|".join(show(v) for v in rec.values())))
    out.append("dbfread|%s|deleted|%d" % (path, len(t.deleted)))
    # python3-dbf opens only names ending in .dbf: it reads a copy.
    tmp = tempfile.mkdtemp()
    copy = os.path.join(tmp, "t.dbf")
    shutil.copyfile(path, copy)
    t = dbf.Table(copy)
    t.open(dbf.READ_ONLY)
    deleted = 0
    for rec in t:
        if dbf.is_deleted(rec):
            deleted += 1
            continue
        out.append("dbf|%s|%s" % (path, "|".join(show(v) for v in rec)))
    out.append("dbf|%s|deleted|%d" % (path, deleted))
    t.close()
    shutil.rmtree(tmp)
    return out


def write(path):
    t = dbf.Table(path, "name C(12); dist N(7,2); cnt N(4,0); datum D; qsl L",
                  dbf_type="db3", codepage="cp437")
    t.open(dbf.READ_WRITE)
    t.append(("Müller", 12.5, 3, datetime.date(1989, 4, 1), True))
    t.append(("Ärger ß", -3.25, -12, None, False))
    t.append(("", 0, 0, datetime.date(2000, 2, 29), False))
    t.close()


def change(path, field, value):
    tmp = tempfile.mkdtemp()
    copy = os.path.join(tmp, "t.dbf")
    shutil.copyfile(path, copy)
    t = dbf.Table(copy)
    t.open(dbf.READ_WRITE)
    dbf.write(t[0], **{field.lower(): value})
    t.close()
    shutil.copyfile(copy, path)
    shutil.rmtree(tmp)


def main():
    if sys.argv[1] == "read":
        lines = []
        for path in sys.argv[2:]:
            lines += read(path)
        sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("utf-8"))
    elif sys.argv[1] == "count":
        for path in sys.argv[2:]:
            t = dbfread.DBF(path, load=True)
            print("dbfread|%s|%d|%d" % (path, len(t.records), len(t.deleted)))
    elif sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[1] == "change":
        change(sys.argv[2], sys.argv[3], sys.argv[4])


main()
