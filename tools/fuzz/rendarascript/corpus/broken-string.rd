#[document 0 0 10 10
#[page 1
auto s = "open
#]page
