# Script mode: turns one SPIR-V binary into a C++ source that defines its words.
#   cmake -DINPUT=x.spv -DOUTPUT=x.cpp -DSYMBOL=name -DNAMESPACE=ns -P EmbedSpirv.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR remainder "${hex_length} % 8")
if(hex_length EQUAL 0 OR NOT remainder EQUAL 0)
  message(FATAL_ERROR "${INPUT} is not a whole number of 32-bit words")
endif()
# SPIR-V words are little-endian on disk; write each as a literal in the host's order.
string(REGEX REPLACE "([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])"
       "0x\\4\\3\\2\\1u," words "${hex}")
string(REGEX REPLACE "((0x[0-9a-f]+u,){8})" "\\1\n    " words "${words}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
#include <cstdint>
#include <span>

namespace ${NAMESPACE} {

namespace {
const std::uint32_t WORDS[] = {
    ${words}
};
}  // namespace

extern const std::span<const std::uint32_t> ${SYMBOL};
constinit const std::span<const std::uint32_t> ${SYMBOL}{WORDS};

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
