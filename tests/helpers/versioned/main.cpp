// Stands in for a program file in the version reader's tests: it does
// nothing, and carries the version block the build gives it.
int main()
{
    return 0;
}
