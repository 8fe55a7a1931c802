package zortest.classes;

/** A subclass, for the instance tests. */
public class Square extends Shape {
    public Square() {
        super(4);
    }
}
