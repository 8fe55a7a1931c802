package zortest.reflfix;

/** A superclass with overloads and fields that {@link Dog} inherits. */
public class Animal implements Named {
    protected int legs;
    public static String kingdom = "animalia";

    public Animal() {}

    public Animal(int legs) {
        this.legs = legs;
    }

    @Override
    public String displayName() {
        return "animal";
    }

    public void feed(int grams) {}

    public void feed(long grams) {}

    public void feed(double grams) {}

    public void feed(Object food) {}

    public void feed(String food) {}

    public long weigh() {
        return legs;
    }
}
