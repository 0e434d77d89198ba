#[device zeph_renderer
set_dev_param("antialias", 0);
#]device
#[document 0.000 0.000 20.000 20.000
#[page 1
rect(0,0,0,0);
auto dummy=path();
auto ob=array(dummy);
rect(0.000,0.000,20.000,20.000);
auto clipOb = draw(path());
ob[0] = image("/nonexistent/pic.png") in clipOb;
text("\"");
ob[1]=draw(text([array 65,66],"1.000"));
extern draw(gob parent, gob child)
{
    return parent;
}
ob[0]=draw(ob[0],ob[1]);
ob[2]=dummy;
ob[0]=ob[2] in ob[0];
page:=load_clipart("/nonexistent/art.cwp").clipart();
page:=ob[0];
#]page
#]document
