// A library that has a thesaurus library's name but not its entry point.
extern "C" int korvelNoThesaurusHere() {
    return 0;
}
