# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -DLENGTH_SYMBOL=name -P embed_text.cmake
# Writes a source holding the bytes of INPUT as `extern const char SYMBOL[]` (zero-terminated) and
# `extern const unsigned long LENGTH_SYMBOL`, so the generator carries its description inside it.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR length "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "extern const char ${SYMBOL}[] = {\n${bytes}0x00};\n"
  "extern const unsigned long ${LENGTH_SYMBOL} = ${length};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
