# Writes the moment of the build, in UTC, into the one-line source OUT. Every build of the
# program runs it (see src/CMakeLists.txt).
string(TIMESTAMP stamp "%Y-%m-%d %H:%M:%S" UTC)
file(WRITE "${OUT}"
  "// The moment of the program's last build, written by every build.\n"
  "extern const char* const kZorvaBuildStamp;\n"
  "const char* const kZorvaBuildStamp = \"${stamp}\";\n")
