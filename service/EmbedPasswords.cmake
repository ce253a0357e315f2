# Writes the list of common passwords into the binary as one string.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT} "// Generated from service/data/common-passwords.txt; do not edit.\n"
    "#include <string_view>\n\n"
    "namespace passwords::detail {\n"
    "std::string_view embeddedCommonPasswords()\n{\n"
    "    return R\"aurelopasswords(${text})aurelopasswords\";\n}\n}\n")
