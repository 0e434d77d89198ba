extern f(x)
{
    return f(x);
}
auto y = f(1);
