# Writes words.txt into the library as one string, so the lists travel inside every binary.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT} "// Generated from lib/textsafety/words.txt; do not edit.\n"
    "#include \"WordLists.h\"\n\n"
    "std::string_view textsafety::detail::embeddedWordListing()\n{\n"
    "    return R\"aurelowords(${text})aurelowords\";\n}\n")
