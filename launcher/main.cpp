/*
 * Hands the command-line arguments, without the program name, to launcher::Main.
 */
#include <string>
#include <vector>

#include "launcher/launcher.h"

int main(int argc, char** argv) { return launcher::Main(std::vector<std::string>(argv + 1, argv + argc)); }
