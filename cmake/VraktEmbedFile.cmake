# Writes a C++ source that holds a file's bytes, for documents the program carries inside itself.
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DNAMESPACE=<ns> -P VraktEmbedFile.cmake
# The source defines <ns>::documentData (the bytes, then a terminating 0) and <ns>::documentSize.

file (READ "${INPUT}" hex HEX)
string (LENGTH "${hex}" digits)
math (EXPR size "${digits} / 2")
string (REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

file (WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT} at build time: do not edit.\n"
    "namespace ${NAMESPACE}\n{\n"
    "extern const unsigned char documentData[];\n"
    "extern const int documentSize;\n"
    "const unsigned char documentData[] = { ${bytes} 0 };\n"
    "const int documentSize = ${size};\n"
    "}\n")
file (RENAME "${OUTPUT}.tmp" "${OUTPUT}")
