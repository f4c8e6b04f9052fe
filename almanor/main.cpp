/*
 * Runs the diary program from splash to end, returning its exit code.
 */
#include "almanor/modAlmanor.h"

int main(int argc, char** argv)
{
    return daybrook::runAlmanor(argc, argv);
}
