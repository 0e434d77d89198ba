#[device zeph_renderer
#]device
#[document 0.000 0.000 210.000 297.000
#[page 1
rect(10.000,10.000,40.000,30.000);
auto a=draw(path());
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
a=a over a;
page:=a;
#]page
#]document
