package zortest.reflfix;

/**
 * Members of every kind the native queries look for: overloaded constructors, methods and fields
 * in two cases of the same name, arrays of several depths, and names outside ASCII.
 */
public class Dog extends Animal {
    public int count;
    public int COUNT;
    public int[][] scores;
    public String[] tags;
    public double[][][] cube;
    public Animal friend;
    public int gr\u00fc\u00dfe;
    public int \uD835\uDC00lpha;

    public Dog() {}

    public Dog(String name) {}

    public Dog(String name, int age) {}

    public Dog(long id) {}

    public void bark() {}

    public void roll() {}

    public void ROLL(int times) {}

    public static Dog create(String name) {
        return new Dog(name);
    }
}
