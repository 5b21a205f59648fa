/*
 * Hands the command line and Krovatel to RunProgram and returns its exit status.
 */
#include "Krovatel.h"
#include "forms/platform.h"

int main(int argc, char** argv)
{
    return forms::RunProgram(argc, argv, Krovatel);
}
