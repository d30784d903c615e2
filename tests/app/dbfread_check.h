// Reads a table with the dBASE reader of Python (dbfread), the way another
// program would, to show that the files are not only readable by our engine.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include <unistd.h>

namespace veldora::test {

inline bool dbfread_available() {
  return ::access("/usr/bin/python3", X_OK) == 0 &&
         std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

// What a Python script prints (without the last line ends) when it runs
// with these arguments, or nullopt when it failed.
inline std::optional<std::string> python_output(const std::string& script, const std::string& args) {
  const std::string cmd = "/usr/bin/python3 -c \"" + script + "\" " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (::pclose(p) != 0) return std::nullopt;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// "NAME:T:LEN ... | N records | first values", or nullopt when the reader failed.
inline std::optional<std::string> dbfread_summary(const std::string& path) {
  const std::string script =
      "import sys\n"
      "from dbfread import DBF\n"
      "t = DBF(sys.argv[1], char_decode_errors='strict', encoding='cp437')\n"
      "rows = list(t)\n"
      "print(' '.join('%s:%s:%d' % (f.name, f.type, f.length) for f in t.fields), end='')\n"
      "print(' | %d records' % len(rows), end='')\n"
      "print(' | ' + ','.join(str(v) for v in rows[0].values()) if rows else '')\n";
  return python_output(script, "'" + path + "'");
}

}  // namespace veldora::test
