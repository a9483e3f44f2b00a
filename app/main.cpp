/*
 * Passes the arguments to BroskRun and returns its status.
 */
#include "app/ProgramEntry.h"

int main(int argc, char **argv)
{
    return BroskRun(argc, argv);
}
