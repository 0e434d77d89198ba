#dim 0 0 10 10
extern gob Mix (gob a, gob b)
{
    return a over b;
}
auto x = mix(page_fill(), empty());
page := x;
