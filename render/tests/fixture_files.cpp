// The rendering tests' data files now live in the quorvik_test_fixtures library; a program still
// compiling this path gets the same definitions until it links that library instead.
#include "tests/support/fixture_files.cpp"
