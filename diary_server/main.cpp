/*
 * Hands the command line to runDiaryServer and returns its result.
 */
#include "diary_server/DiaryServer.h"

int main(int argc, char** argv)
{
    return daybrook::runDiaryServer(argc, argv);
}
