/*
 * Runs the load-test window program and returns its exit code.
 */
#include "almanor/modAlmanor.h"

int main(int argc, char** argv)
{
    return daybrook::modAlmanor::runAlmanorLoadTest(argc, argv);
}
