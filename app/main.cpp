/*
 * Hands the command-line arguments to run(), whose result becomes the process's exit status.
 */
#include "app/run.hpp"

int main(int argc, char** argv) { return oxbel::app::run(argc, argv); }
